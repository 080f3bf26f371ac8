#include "install/utils/MacFileOperationRunner.h"

#include "install/utils/PathUtils.h"

namespace install::utils {

bool MacFileOperationRunner::extractZip(const std::string& zipFile, const std::string& folder) {
    return runTool({"/usr/bin/ditto", "-x", "-k", "--sequesterRsrc", PathUtils::absolute(zipFile),
                    PathUtils::absolute(folder)});
}

bool MacFileOperationRunner::changeOwner(const std::string& path, const std::string& owner) {
    return runTool({"/usr/sbin/chown", owner, PathUtils::absolute(path)});
}

} // namespace install::utils
