#include "install/ui/ExistingInstallPage.h"

#include "install/ui/FolderChooser.h"
#include "install/ui/FolderChosenListener.h"
#include "install/utils/PathUtils.h"

namespace install::ui {

using install::engine::InstallPlan;
using install::utils::PathUtils;

ExistingInstallPage::ExistingInstallPage(WizardPage* previousPage, std::string action)
    : PlannedDestinationPage(previousPage), action_(std::move(action)) {}

ExistingInstallPage::~ExistingInstallPage() = default;

void ExistingInstallPage::addFolderChooser(WizardHost& host, std::unique_ptr<FolderChosenListener> listener,
                                           const QRect& where) {
    folderChooser_ = FolderChooser::forExistingInstall(host, std::move(listener));
    place(folderChooser_, where);
}

InstallPlan ExistingInstallPage::sizingPlan() const {
    return planForFolder(folderChooser_->folder().value_or(NO_FOLDER_SIZE_FOLDER));
}

const std::optional<std::string>& ExistingInstallPage::chosenFolder() const {
    return folderChooser_->folder();
}

bool ExistingInstallPage::acceptsFolder(const std::string& folder) {
    // The chooser tested the folder when it was chosen, but a preset met no test of the chooser's,
    // and a tag file may have gone since.
    return InstallPlan::isFullInstall(PathUtils::absolute(folder));
}

void ExistingInstallPage::showChosenFolder(const std::optional<std::string>& folder) {
    showFolderSentence(folder, action_);
}

} // namespace install::ui
