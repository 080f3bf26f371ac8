#include "install/ui/CdOptionToggleListener.h"

#include "install/ui/CdDestinationPage.h"

#include <QAbstractButton>

namespace install::ui {

CdOptionToggleListener::CdOptionToggleListener(CdDestinationPage& page, QAbstractButton& checkBox)
    : QObject(&checkBox), page_(page) {
    // Only the user's toggles: the page's own setChecked does not count as an action.
    connect(&checkBox, &QAbstractButton::clicked, this, &CdOptionToggleListener::actionPerformed);
}

void CdOptionToggleListener::actionPerformed() {
    page_.showRequiredSpace();
}

} // namespace install::ui
