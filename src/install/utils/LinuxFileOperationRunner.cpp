#include "install/utils/LinuxFileOperationRunner.h"

#include "install/utils/PathUtils.h"

#include <sys/stat.h>

namespace install::utils {

bool LinuxFileOperationRunner::extractZip(const std::string& zipFile, const std::string& folder) {
    return runTool({"/usr/bin/unzip", "-o", "-qq", PathUtils::absolute(zipFile), "-x", "__MACOSX/*", "-d",
                    PathUtils::absolute(folder)});
}

// "--" ends the options, so an owner or mode text that begins with "-" is taken as an owner or mode
// (and fails) instead of changing what the tool does. The paths are absolute and cannot be options.
bool LinuxFileOperationRunner::changeOwner(const std::string& path, const std::string& owner) {
    return runTool({"/bin/chown", "-h", "--", owner, PathUtils::absolute(path)});
}

bool LinuxFileOperationRunner::changeMode(const std::string& path, const std::string& mode) {
    std::string absolute = PathUtils::absolute(path);
    struct stat st;
    if (::lstat(absolute.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return true;
    return runTool({"/bin/chmod", "--", mode, absolute});
}

} // namespace install::utils
