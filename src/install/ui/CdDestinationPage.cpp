#include "install/ui/CdDestinationPage.h"

#include "install/engine/GameCdLocator.h"
#include "install/engine/NoGameCdError.h"
#include "install/ui/CdFolderChooser.h"
#include "install/ui/ModalMessage.h"
#include "install/ui/ToolsOptionToggleListener.h"
#include "install/utils/PathUtils.h"
#include "install/utils/Statfs.h"
#include "platform/folders/ApplicationsFolder.h"

#include <QCheckBox>

namespace install::ui {

using install::engine::GameCdLocator;
using install::engine::InstallPlan;
using install::engine::InstallType;
using install::utils::PathUtils;

CdDestinationPage::CdDestinationPage(WizardPage* previousPage, std::string cdRoot)
    : PlannedDestinationPage(previousPage), cdRoot_(std::move(cdRoot)) {}

CdDestinationPage::~CdDestinationPage() = default;

void CdDestinationPage::activate(WizardHost& host) {
    beginActivation(host);
    addLabel(QStringLiteral("Select the folder where you wish to install Vorn II."),
             WITH_TOOLS_OPTION.introduction);
    folderChooser_ = new CdFolderChooser(*this);
    place(folderChooser_, WITH_TOOLS_OPTION.chooser);
    // Shown untested: Continue tests it.
    folderChooser_->setFolder(platform::folders::ApplicationsFolder::path());
    toolsCheckBox_ = addToolsOptions([this](QCheckBox& checkBox) {
        new ToolsOptionToggleListener(checkBox, [this] { showRequiredSpace(); });
    });
    addSpaceLabel(WITH_TOOLS_OPTION.space);
    showRequiredSpace();
    addChosenFolderLabel(WITH_TOOLS_OPTION.chosenFolder);
    showChosenFolder(*folderChooser_->folder());
}

InstallPlan CdDestinationPage::planForFolder(const std::string& folder) const {
    InstallPlan plan(InstallType::FromCd, PathUtils::join(PathUtils::absolute(folder), GAME_FOLDER_NAME),
                     toolsCheckBox_->isChecked());
    plan.cdRoot = cdRoot_;
    return plan;
}

void CdDestinationPage::showRequiredSpace() {
    InstallPlan plan = planForFolder(*folderChooser_->folder());
    try {
        showSpaceSentence(SPACE_LEAD, plan);
    } catch (const engine::NoGameCdError&) {
        // The CD has gone since the type page found it, and no other is mounted: the page still
        // opens, counting the payloads alone, and Continue asks for the CD. An upgrade of the same
        // folder unpacks the same payloads and copies nothing from a CD, so its size is theirs.
        InstallPlan payloads(InstallType::Upgrade, plan.installPath(), plan.withTools());
        showSpaceSentence(SPACE_LEAD, payloads);
    }
}

void CdDestinationPage::showChosenFolder(const std::string& folder) {
    showFolderSentence(folder, ACTION);
}

bool CdDestinationPage::checkDestination(const std::string& folder) {
    // A volume that cannot be asked is not known to be read-only; the installation itself decides.
    if (auto volume = utils::Statfs::statfs(folder); volume && volume->isReadOnly()) {
        showMessage(READ_ONLY_MESSAGE);
        return false;
    }
    if (PathUtils::exists(PathUtils::join(PathUtils::absolute(folder), GAME_FOLDER_NAME))) {
        showMessage(FOLDER_EXISTS_MESSAGE);
        return false;
    }
    return true;
}

bool CdDestinationPage::canContinue() {
    // Only this page's CD: one mounted again elsewhere is found by the type page's search.
    if (!GameCdLocator::isGameCd(cdRoot_)) {
        showMessage(REINSERT_CD_MESSAGE);
        return false;
    }
    return PlannedDestinationPage::canContinue();
}

const std::optional<std::string>& CdDestinationPage::chosenFolder() const {
    return folderChooser_->folder();
}

bool CdDestinationPage::acceptsFolder(const std::string& folder) {
    return PathUtils::isDirectory(folder) && checkDestination(folder);
}

void CdDestinationPage::showMessage(const char* text) {
    ModalMessage::showInformation(getWindow(), QString::fromUtf8(text));
}

} // namespace install::ui
