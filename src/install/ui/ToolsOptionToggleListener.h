#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;

namespace install::ui {

// Refreshes a destination page's required space each time the user ticks or clears the map-tools
// option. Belongs to the check box.
class ToolsOptionToggleListener : public QObject {
    Q_OBJECT
public:
    // `showRequiredSpace` is the page's own refresh: only the page knows what its space follows.
    ToolsOptionToggleListener(QAbstractButton& checkBox, std::function<void()> showRequiredSpace);

    void actionPerformed();

private:
    std::function<void()> showRequiredSpace_;
};

} // namespace install::ui
