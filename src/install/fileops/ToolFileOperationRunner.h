#pragma once

#include "install/fileops/FileOperationRunner.h"
#include "install/utils/ProcessLauncher.h"

#include <string>
#include <vector>

namespace install::fileops {

// The runner that starts one system tool per operation and waits for it: an operation answers true
// when its tool's exit status is 0. Paths are made absolute first. The tools act on whatever a path
// leads to when they get there, so this variant serves only where no one else may change the tree.
class ToolFileOperationRunner : public FileOperationRunner {
public:
    explicit ToolFileOperationRunner(utils::ProcessLauncher& launcher) : launcher_(launcher) {}

    bool makeDirectory(const std::string& folder) override;
    bool makeDirectories(const std::string& folder) override;
    bool removeTree(const std::string& path) override;
    bool changeMode(const std::string& path, const std::string& mode) override;

    // The one step behind every operation: runs the command to its end and answers true for exit
    // status 0; one that cannot be started or waited for is written with its trace and answers false.
    bool runTool(const std::vector<std::string>& command);

private:
    utils::ProcessLauncher& launcher_;
};

} // namespace install::fileops
