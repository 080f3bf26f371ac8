/*
 * Lays out the page for upgrading an existing game folder, with a tools option that feeds into the
 * plan. Activation writes the space sentence once, and each click on the option writes it again
 * through showRequiredSpace.
 */
#include "install/ui/UpgradeDestinationPage.h"

#include "install/ui/ExistingInstallFolderListener.h"
#include "install/ui/FolderChooser.h"
#include "install/ui/ToolsOptionToggleListener.h"
#include "install/utils/PathUtils.h"

#include <QCheckBox>

namespace install::ui {

using install::engine::InstallPlan;
using install::engine::InstallType;

UpgradeDestinationPage::UpgradeDestinationPage(WizardPage* previousPage)
    : ExistingInstallPage(previousPage, ACTION) {}

UpgradeDestinationPage::~UpgradeDestinationPage() = default;

void UpgradeDestinationPage::activate(WizardHost& host) {
    beginActivation(host);
    addLabel(QStringLiteral("Select the Vorn II folder to be updated to version 1.8.0."),
             WITH_TOOLS_OPTION.introduction);
    addFolderChooser(host, std::make_unique<ExistingInstallFolderListener>(*this), WITH_TOOLS_OPTION.chooser);
    // planFor dereferences toolsCheckBox_, which is null until this assignment, so the option has
    // to be in place before a plan is built.
    toolsCheckBox_ = addToolsOptions([this](QCheckBox& checkBox) {
        // Not kept here: the listener makes itself a child of the check box and is deleted with
        // it.
        new ToolsOptionToggleListener(checkBox, [this] { showRequiredSpace(); });
    });
    addSpaceLabel(WITH_TOOLS_OPTION.space);
    showRequiredSpace();
    addChosenFolderLabel(WITH_TOOLS_OPTION.chosenFolder);
    showChosenFolder(folderChooser()->folder());
}

void UpgradeDestinationPage::showRequiredSpace() {
    InstallPlan plan = sizingPlan();
    showSpaceSentence(SPACE_LEAD, plan);
}

InstallPlan UpgradeDestinationPage::planFor(const std::string& folder) const {
    // The option is read on each call, so a plan built earlier does not follow a later toggle.
    return InstallPlan(InstallType::Upgrade, utils::PathUtils::absolute(folder), toolsCheckBox_->isChecked());
}

InstallPlan UpgradeDestinationPage::planForFolder(const std::string& folder) const {
    return planFor(folder);
}

} // namespace install::ui
