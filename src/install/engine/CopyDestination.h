#pragma once

#include "install/fileops/InodeIdentity.h"
#include "platform/fs/Descriptor.h"
#include "platform/fs/GuardedResolver.h"

#include <string>

namespace install::engine {

// Where one copy goes: a new file of the helper's own, made under a temporary name in the folder
// that was checked on the way to the destination, and renamed over the destination's name once
// written. Whatever stood at that name (an older copy, a link, a FIFO, a device, a second name of a
// file elsewhere) is replaced and never opened, so the copy writes only into a file it made itself.
// The file gets mode 0600 and the helper's owner; once in place it counts as made by this run.
class CopyDestination {
public:
    // `entry` is the destination reached by the resolver, `path` its name in messages. Throws IoError.
    CopyDestination(platform::fs::GuardedResolver::Entry entry, std::string path);
    // A file never put in place is removed.
    ~CopyDestination();
    CopyDestination(const CopyDestination&) = delete;
    CopyDestination& operator=(const CopyDestination&) = delete;

    int fd() const { return file_.get(); }
    // Closes the file and renames it over the destination's name, once. Throws IoError; the file is
    // removed when it could not be put in place.
    void putInPlace();

private:
    platform::fs::GuardedResolver::Entry entry_;
    std::string path_;
    std::string temporary_; // empty once nothing is left under it
    platform::fs::Descriptor file_;
    fileops::InodeIdentity identity_;
};

} // namespace install::engine
