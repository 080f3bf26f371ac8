#pragma once

#include "install/fileops/ToolFileOperationRunner.h"

namespace install::fileops {

// The runner with the macOS tools: ditto applies the resource forks and Finder data an archive keeps
// under "__MACOSX" to the files it extracts.
class MacFileOperationRunner : public ToolFileOperationRunner {
public:
    using ToolFileOperationRunner::ToolFileOperationRunner;

    bool extractZip(const std::string& zipFile, const std::string& folder) override;
    bool changeOwner(const std::string& path, const std::string& owner) override;
};

} // namespace install::fileops
