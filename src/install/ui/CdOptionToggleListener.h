#pragma once

#include <QObject>

class QAbstractButton;

namespace install::ui {

class CdDestinationPage;

// Refreshes the install-from-CD page's required space each time the user ticks or clears the map-tools
// option. Belongs to the check box.
class CdOptionToggleListener : public QObject {
    Q_OBJECT
public:
    CdOptionToggleListener(CdDestinationPage& page, QAbstractButton& checkBox);

    void actionPerformed();

private:
    CdDestinationPage& page_;
};

} // namespace install::ui
