/*
 * Tests a folder the user picks and either takes it or explains the refusal. The volume is tested
 * first, then the installation found in the folder. Only a full installation gets past both, and
 * only then are Continue and the listener touched.
 */
#include "install/ui/ExistingInstallChooser.h"

#include "install/engine/InstallRecognition.h"
#include "install/ui/FolderChosenListener.h"
#include "install/ui/ModalMessage.h"
#include "install/ui/WizardHost.h"
#include "install/utils/PathUtils.h"
#include "install/utils/Statfs.h"

namespace install::ui {

using install::engine::InstallRecognition;
using install::engine::InstallState;
using install::utils::PathUtils;
using install::utils::Statfs;

ExistingInstallChooser::ExistingInstallChooser(WizardHost& host,
                                               std::unique_ptr<FolderChosenListener> chosenListener)
    : host_(host), chosenListener_(std::move(chosenListener)) {}

ExistingInstallChooser::~ExistingInstallChooser() = default;

bool ExistingInstallChooser::acceptFolder(const std::string& folder) {
    // The absolute path serves the tests alone; the listener gets the folder as it was passed in.
    std::string path = PathUtils::absolute(folder);
    // A volume that cannot be asked is not known to be read-only; the installation itself decides.
    if (auto volume = Statfs::statfs(path); volume && volume->isReadOnly()) {
        // Comes before the classification, so a full installation on a read-only volume is refused
        // for its volume.
        refuse(READ_ONLY_MESSAGE);
        return false;
    }
    switch (InstallRecognition::classifyInstall(path, true)) {
    case InstallState::Full:
        host_.setContinueEnabled(true);
        if (chosenListener_)
            chosenListener_->folderChosen(folder);
        return true;
    case InstallState::Partial:
        refuse(PARTIAL_INSTALL_MESSAGE);
        return false;
    case InstallState::NotAnInstall:
        // Leaves the switch for the refusal below it; the other two cases return by themselves.
        break;
    }
    refuse(NOT_AN_INSTALL_MESSAGE);
    return false;
}

void ExistingInstallChooser::refuse(const char* message) {
    ModalMessage::showInformation(enclosingFrame(), QString::fromUtf8(message));
}

} // namespace install::ui
