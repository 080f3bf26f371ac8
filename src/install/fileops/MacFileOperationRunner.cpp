#include "install/fileops/MacFileOperationRunner.h"

#include "install/utils/PathUtils.h"

namespace install::fileops {

bool MacFileOperationRunner::extractZip(const std::string& zipFile, const std::string& folder) {
    return runTool({"/usr/bin/ditto", "-x", "-k", "--sequesterRsrc", utils::PathUtils::absolute(zipFile),
                    utils::PathUtils::absolute(folder)});
}

bool MacFileOperationRunner::changeOwner(const std::string& path, const std::string& owner) {
    return runTool({"/usr/sbin/chown", owner, utils::PathUtils::absolute(path)});
}

} // namespace install::fileops
