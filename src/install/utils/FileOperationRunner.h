#pragma once

#include "install/utils/ProcessLauncher.h"

#include <memory>
#include <string>
#include <vector>

namespace install::utils {

// Carries out the tasks' file operations. This base runs one system tool per operation and waits for
// it: each operation answers true when the tool's exit status is 0, paths made absolute first. A
// platform's variant may do an operation in-process instead, answering true when it succeeded.
class FileOperationRunner {
public:
    explicit FileOperationRunner(ProcessLauncher& launcher) : launcher_(launcher) {}
    virtual ~FileOperationRunner() = default;

    // The variant of the platform this program was built for, over the given launcher.
    static std::unique_ptr<FileOperationRunner> create(ProcessLauncher& launcher);

    virtual bool makeDirectory(const std::string& folder);
    virtual bool makeDirectories(const std::string& folder);
    virtual bool removeTree(const std::string& path);
    virtual bool changeMode(const std::string& path, const std::string& mode);
    virtual bool extractZip(const std::string& zipFile, const std::string& folder) = 0;
    virtual bool changeOwner(const std::string& path, const std::string& owner) = 0;

protected:
    bool runTool(const std::vector<std::string>& command);

private:
    bool runAndWait(const std::vector<std::string>& command);

    ProcessLauncher& launcher_;
};

} // namespace install::utils
