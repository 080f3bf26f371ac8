/*
 * Lays out the page for installing only the tools into an existing game folder. The plan's tools
 * flag is fixed, so the space sentence is written once, during activation, and nothing here
 * refreshes it. The folder chooser has to be added before the last step, which reads its current
 * folder.
 */
#include "install/ui/ToolsDestinationPage.h"

#include "install/ui/ExistingInstallFolderListener.h"
#include "install/ui/FolderChooser.h"
#include "install/utils/PathUtils.h"

namespace install::ui {

using install::engine::InstallPlan;
using install::engine::InstallType;

namespace {

const QRect INTRODUCTION_PLACE(9, 20, 400, 50);
const QRect CHOOSER_PLACE(0, 102, 350, 48);
const QRect SPACE_PLACE(9, 159, 415, 50);
// Starts at y 199 while the space sentence's rectangle ends at 159 + 50 = 209, so the two overlap
// by ten pixels.
const QRect CHOSEN_FOLDER_PLACE(9, 199, 415, 50);

} // namespace

ToolsDestinationPage::ToolsDestinationPage(WizardPage* previousPage)
    : ExistingInstallPage(previousPage, ACTION) {}

ToolsDestinationPage::~ToolsDestinationPage() = default;

void ToolsDestinationPage::activate(WizardHost& host) {
    beginActivation(host);
    addLabel(QStringLiteral("Select the Vorn II folder where to install the Map Making Tools."),
             INTRODUCTION_PLACE);
    addFolderChooser(host, std::make_unique<ExistingInstallFolderListener>(*this), CHOOSER_PLACE);
    addSpaceLabel(SPACE_PLACE);
    InstallPlan plan = sizingPlan();
    showSpaceSentence(SPACE_LEAD, plan);
    addChosenFolderLabel(CHOSEN_FOLDER_PLACE);
    showChosenFolder(folderChooser()->folder());
}

InstallPlan ToolsDestinationPage::planFor(const std::string& folder) {
    return InstallPlan(InstallType::ToolsOnly, utils::PathUtils::absolute(folder), true);
}

InstallPlan ToolsDestinationPage::planForFolder(const std::string& folder) const {
    return planFor(folder);
}

} // namespace install::ui
