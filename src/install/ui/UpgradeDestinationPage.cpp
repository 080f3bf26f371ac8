#include "install/ui/UpgradeDestinationPage.h"

#include "install/ui/FolderChooser.h"
#include "install/ui/UpgradeFolderListener.h"
#include "install/ui/UpgradeOptionToggleListener.h"
#include "install/utils/PathUtils.h"

#include <QCheckBox>

namespace install::ui {

using install::engine::InstallPlan;
using install::engine::InstallType;

namespace {

const QRect INTRODUCTION_PLACE(9, 0, 400, 50);
const QRect CHOOSER_PLACE(0, 62, 350, 48);
const QRect SPACE_PLACE(9, 219, 415, 50);
const QRect CHOSEN_FOLDER_PLACE(9, 259, 415, 50);

} // namespace

UpgradeDestinationPage::UpgradeDestinationPage(WizardPage* previousPage)
    : ExistingInstallPage(previousPage, ACTION) {}

UpgradeDestinationPage::~UpgradeDestinationPage() = default;

void UpgradeDestinationPage::activate(WizardHost& host) {
    beginActivation(host);
    addLabel(QStringLiteral("Select the Vorn II folder to be updated to version 1.8.0."), INTRODUCTION_PLACE);
    addFolderChooser(host, std::make_unique<UpgradeFolderListener>(*this), CHOOSER_PLACE);
    toolsCheckBox_ =
        addToolsOptions([this](QCheckBox& checkBox) { new UpgradeOptionToggleListener(*this, checkBox); });
    addSpaceLabel(SPACE_PLACE);
    showRequiredSpace();
    addChosenFolderLabel(CHOSEN_FOLDER_PLACE);
    showChosenFolder(folderChooser()->folder());
}

void UpgradeDestinationPage::showRequiredSpace() {
    InstallPlan plan = sizingPlan();
    showSpaceSentence(SPACE_LEAD, plan);
}

InstallPlan UpgradeDestinationPage::planFor(const std::string& folder) const {
    return InstallPlan(InstallType::Upgrade, utils::PathUtils::absolute(folder), toolsCheckBox_->isChecked());
}

InstallPlan UpgradeDestinationPage::planForFolder(const std::string& folder) const {
    return planFor(folder);
}

} // namespace install::ui
