#include "install/ui/UpgradeOptionToggleListener.h"

#include "install/ui/UpgradeDestinationPage.h"

#include <QAbstractButton>

namespace install::ui {

UpgradeOptionToggleListener::UpgradeOptionToggleListener(UpgradeDestinationPage& page,
                                                         QAbstractButton& checkBox)
    : QObject(&checkBox), page_(page) {
    // Only the user's toggles: the page's own setChecked does not count as an action.
    connect(&checkBox, &QAbstractButton::clicked, this, &UpgradeOptionToggleListener::actionPerformed);
}

void UpgradeOptionToggleListener::actionPerformed() {
    page_.showRequiredSpace();
}

} // namespace install::ui
