#include "install/ui/DestinationPageServices.h"

#include "install/utils/InstallerPaths.h"
#include "install/utils/PrivilegedExec.h"

namespace install::ui {

std::string DestinationPageServices::chosenFolderText(const std::string& folder, const std::string& action) {
    std::size_t slash = folder.rfind('/');
    std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return "You have chosen to " + action + " in the folder \"" + name + "\" on the volume \"" +
           utils::InstallerPaths::volumeName(folder) + "\".";
}

bool DestinationPageServices::authorize() {
    return utils::PrivilegedExec::authenticate();
}

} // namespace install::ui
