#include "launcher/InstallerEntry.h"

#include "install/utils/ExecutablePath.h"
#include "install/utils/PathUtils.h"
#include "install/utils/Settings.h"

namespace launcher {

using install::utils::Settings;

std::string InstallerEntry::absoluteExecutablePath(const std::string& argument0) {
    return install::utils::PathUtils::absolute(argument0);
}

namespace {
// The text before the last "/", empty when there is none.
std::string beforeLastSlash(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
} // namespace

// The installer only ever runs from its bundle, so the path has at least two folder levels; a
// shorter one gives whatever is left of it followed by "/Resources".
std::string InstallerEntry::contentsFolderOf(const std::string& executablePath) {
    return beforeLastSlash(beforeLastSlash(executablePath));
}

std::string InstallerEntry::resourceFolderOf(const std::string& executablePath) {
    return contentsFolderOf(executablePath) + "/Resources";
}

void InstallerEntry::main(const std::vector<std::string>& arguments, const ModeEntries& entries) {
    std::string executablePath = absoluteExecutablePath(arguments.empty() ? std::string() : arguments[0]);
    install::utils::setExecutablePath(executablePath);
    // Both modes record it: the helper is the same executable and finds the same folder.
    if (!Settings::get(Settings::INSTALLER_RESOURCE_PATH))
        Settings::set(Settings::INSTALLER_RESOURCE_PATH, resourceFolderOf(executablePath));

    if (arguments.size() >= 2 && arguments[1] == HELPER_ARGUMENT)
        entries.helperMain();
    else
        entries.startInterface(arguments);
}

} // namespace launcher
