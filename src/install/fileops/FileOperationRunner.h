#pragma once

#include <string>

namespace install::fileops {

// Carries out the tasks' file operations. Each answers true when it succeeded; a failure is the
// calling task's to find when it verifies its result. A variant implements every operation itself,
// so that nothing is done by path without that variant having chosen to.
class FileOperationRunner {
public:
    virtual ~FileOperationRunner() = default;

    virtual bool makeDirectory(const std::string& folder) = 0;
    virtual bool makeDirectories(const std::string& folder) = 0;
    virtual bool removeTree(const std::string& path) = 0;
    virtual bool extractZip(const std::string& zipFile, const std::string& folder) = 0;
    virtual bool changeOwner(const std::string& path, const std::string& owner) = 0;
    virtual bool changeMode(const std::string& path, const std::string& mode) = 0;
};

} // namespace install::fileops
