/*
 * Words the sentence that confirms a folder and obtains administrator rights, with a message only
 * when there is a reason why they could not be asked for.
 */
#include "install/ui/DestinationPageServices.h"

#include "install/ui/ModalMessage.h"
#include "install/utils/InstallerPaths.h"
#include "install/utils/PrivilegedExec.h"

namespace install::ui {

namespace {
constexpr const char* NO_WAY_TO_ASK = "Administrator rights cannot be asked for on this computer: ";
} // namespace

std::string DestinationPageServices::chosenFolderText(const std::string& folder, const std::string& action) {
    std::size_t slash = folder.rfind('/');
    // "/Volumes/Data/Games" gives "Games"; a path without a slash is used whole.
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return "You have chosen to " + action + " in the folder \"" + name + "\" on the volume \"" +
           utils::InstallerPaths::volumeName(folder) + "\".";
}

bool DestinationPageServices::authorize(QWidget* owner) {
    if (utils::PrivilegedExec::authenticate())
        return true;
    // Looked up only after authentication has failed; without a reason the method answers no
    // silently.
    if (auto why = utils::PrivilegedExec::whyNotAsked())
        ModalMessage::showInformation(owner, QString::fromUtf8(NO_WAY_TO_ASK) + QString::fromStdString(*why));
    return false;
}

} // namespace install::ui
