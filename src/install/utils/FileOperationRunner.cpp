#include "install/utils/FileOperationRunner.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/PathUtils.h"

#ifdef __APPLE__
#include "install/utils/MacFileOperationRunner.h"
#else
#include "install/utils/LinuxFileOperationRunner.h"
#endif

namespace install::utils {

std::unique_ptr<FileOperationRunner> FileOperationRunner::create(ProcessLauncher& launcher) {
#ifdef __APPLE__
    return std::make_unique<MacFileOperationRunner>(launcher);
#else
    return std::make_unique<LinuxFileOperationRunner>(launcher);
#endif
}

bool FileOperationRunner::makeDirectory(const std::string& folder) {
    return runAndWait({"/bin/mkdir", PathUtils::absolute(folder)});
}

bool FileOperationRunner::makeDirectories(const std::string& folder) {
    return runAndWait({"/bin/mkdir", "-p", PathUtils::absolute(folder)});
}

bool FileOperationRunner::removeTree(const std::string& path) {
    return runAndWait({"/bin/rm", "-rf", PathUtils::absolute(path)});
}

bool FileOperationRunner::changeMode(const std::string& path, const std::string& mode) {
    return runAndWait({"/bin/chmod", mode, PathUtils::absolute(path)});
}

bool FileOperationRunner::runTool(const std::vector<std::string>& command) {
    return runAndWait(command);
}

// A tool that cannot be started or waited for is reported here and counts as a failed tool: the
// calling task finds out when it verifies its result, and carries on.
bool FileOperationRunner::runAndWait(const std::vector<std::string>& command) {
    try {
        return launcher_.launch(command)->waitFor() == 0;
    } catch (const std::exception& error) {
        writeTrace(error);
        return false;
    }
}

} // namespace install::utils
