#include "install/ui/ToolsOptionToggleListener.h"

#include <QAbstractButton>

namespace install::ui {

ToolsOptionToggleListener::ToolsOptionToggleListener(QAbstractButton& checkBox,
                                                     std::function<void()> showRequiredSpace)
    : QObject(&checkBox), showRequiredSpace_(std::move(showRequiredSpace)) {
    // Only the user's toggles: the page's own setChecked does not count as an action.
    connect(&checkBox, &QAbstractButton::clicked, this, &ToolsOptionToggleListener::actionPerformed);
}

void ToolsOptionToggleListener::actionPerformed() {
    showRequiredSpace_();
}

} // namespace install::ui
