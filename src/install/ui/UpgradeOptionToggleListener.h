#pragma once

#include <QObject>

class QAbstractButton;

namespace install::ui {

class UpgradeDestinationPage;

// Refreshes the upgrade page's required space each time the user ticks or clears the map-tools
// option. Belongs to the check box.
class UpgradeOptionToggleListener : public QObject {
    Q_OBJECT
public:
    UpgradeOptionToggleListener(UpgradeDestinationPage& page, QAbstractButton& checkBox);

    void actionPerformed();

private:
    UpgradeDestinationPage& page_;
};

} // namespace install::ui
