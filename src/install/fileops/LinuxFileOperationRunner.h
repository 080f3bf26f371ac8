#pragma once

#include "install/fileops/FileOperationRunner.h"
#include "install/fileops/OwnerText.h"

#include <optional>
#include <string>
#include <utility>

namespace install::fileops {

// The runner on Linux does its work in-process rather than through tools: the helper runs as root
// over a tree that any local user may change while it works, and a tool given a path acts on
// whatever that path leads to by the time it gets there. Every path is reached through
// `Confinement`'s resolver, one component at a time, and the operation is done on the descriptor of
// the folder that was checked. Failures are written as one line each to the error output.
class LinuxFileOperationRunner : public FileOperationRunner {
public:
    bool makeDirectory(const std::string& folder) override;
    bool makeDirectories(const std::string& folder) override;
    // Never follows a link and never leaves the file system it starts on.
    bool removeTree(const std::string& path) override;
    // In place of ditto: libzip beneath the folder's descriptor, each entry's CRC checked. The
    // "__MACOSX" entries, which hold resource forks and Finder data that mean nothing here, are left
    // out rather than written as a folder.
    bool extractZip(const std::string& zipFile, const std::string& folder) override;
    // The owner of the entry itself, a link included, never of what a link points to.
    bool changeOwner(const std::string& path, const std::string& owner) override;
    // A symbolic link is left alone and answers true: a link's own mode means nothing on Linux.
    bool changeMode(const std::string& path, const std::string& mode) override;

private:
    // An unpacking task gives every entry of its payload the same owner: the account database is
    // asked once for it, not once per entry.
    std::optional<OwnerText::Ids> ownerIds(const std::string& owner);

    std::optional<std::pair<std::string, std::optional<OwnerText::Ids>>> lastOwner_;
};

} // namespace install::fileops
