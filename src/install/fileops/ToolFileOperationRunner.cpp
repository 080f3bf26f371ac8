#include "install/fileops/ToolFileOperationRunner.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/PathUtils.h"

namespace install::fileops {

bool ToolFileOperationRunner::makeDirectory(const std::string& folder) {
    return runTool({"/bin/mkdir", utils::PathUtils::absolute(folder)});
}

bool ToolFileOperationRunner::makeDirectories(const std::string& folder) {
    return runTool({"/bin/mkdir", "-p", utils::PathUtils::absolute(folder)});
}

bool ToolFileOperationRunner::removeTree(const std::string& path) {
    return runTool({"/bin/rm", "-rf", utils::PathUtils::absolute(path)});
}

bool ToolFileOperationRunner::changeMode(const std::string& path, const std::string& mode) {
    return runTool({"/bin/chmod", mode, utils::PathUtils::absolute(path)});
}

// A tool that cannot be started or waited for is reported here and counts as a failed tool: the
// calling task finds out when it verifies its result, and carries on.
bool ToolFileOperationRunner::runTool(const std::vector<std::string>& command) {
    try {
        return launcher_.launch(command)->waitFor() == 0;
    } catch (const std::exception& error) {
        utils::writeTrace(error);
        return false;
    }
}

} // namespace install::fileops
