/*
 * Builds the plan twice from the chosen folder, to decide on Continue and then to install, and
 * keeps neither.
 */
#include "install/ui/PlannedDestinationPage.h"

#include "install/ui/InstallProgressPage.h"

namespace install::ui {

using install::engine::InstallPlan;

bool PlannedDestinationPage::canContinue() {
    const std::optional<std::string>& folder = chosenFolder();
    if (!folder || !acceptsFolder(*folder))
        return false;
    InstallPlan plan = planForFolder(*folder);
    return mayRun(plan);
}

WizardPage* PlannedDestinationPage::nextPage() {
    // Only a missing folder is caught here; acceptsFolder and mayRun are not asked again.
    const std::optional<std::string>& folder = chosenFolder();
    if (!folder)
        return nullptr;
    InstallPlan plan = planForFolder(*folder);
    return new InstallProgressPage(this, plan);
}

} // namespace install::ui
