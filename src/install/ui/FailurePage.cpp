#include "install/ui/FailurePage.h"

#include "install/ui/WizardHost.h"
#include "install/utils/ResourceSlots.h"

#include <QLabel>

namespace install::ui {

FailurePage::FailurePage(WizardPage* destinationPage)
    : ResultPage(destinationPage, utils::ResourceSlots::WARNING_IMAGE, QStringLiteral("Install Failed")) {
    auto* message =
        new QLabel(QStringLiteral("The software could not be installed. You may wish to retry the "
                                  "installation using different options."));
    // Wrapped while the label still has the toolkit's default font: the widths are measured in it.
    wrapLabel(*message, 350);
    addMessage(message, 28, 40);
}

void FailurePage::activate(WizardHost& host) {
    host.setPageTitle(QStringLiteral("Installation had errors"));
    host.setContinueText(QStringLiteral("Close"));
}

} // namespace install::ui
