#pragma once

#include "install/utils/FileOperationRunner.h"

namespace install::utils {

// The runner with the Linux tools. The helper runs them as root over a tree that any local user may
// have placed links in, so owner and mode are never applied through a symbolic link.
class LinuxFileOperationRunner : public FileOperationRunner {
public:
    using FileOperationRunner::FileOperationRunner;

    // Unzip in place of ditto: the "__MACOSX" entries, which hold resource forks and Finder data
    // that mean nothing here, are left out rather than written as a folder.
    bool extractZip(const std::string& zipFile, const std::string& folder) override;
    // Changes the owner of the path itself, a link included, never of what a link points to.
    bool changeOwner(const std::string& path, const std::string& owner) override;
    // A symbolic link is left alone and answers true: chmod would change its target, and a link's
    // own mode means nothing on Linux.
    bool changeMode(const std::string& path, const std::string& mode) override;
};

} // namespace install::utils
