#pragma once

#include "install/fileops/NewFile.h"
#include "install/fileops/TemporaryEntryName.h"
#include "platform/fs/GuardedResolver.h"

#include <optional>
#include <string>

namespace install::engine {

// Where one copy goes: a new file of the helper's own (see fileops::NewFile) in the folder that was
// checked on the way to the destination, renamed over the destination's name once written, so the
// copy writes only into a file it made itself. Its failures are I/O errors that name the destination.
class CopyDestination {
public:
    // Reaches `path` through the resolver. Throws IoError.
    explicit CopyDestination(const std::string& path);

    int fd() const { return file_ ? file_->fd() : -1; }
    // Closes the file and renames it over the destination's name, even when its last write failed
    // (verify then finds it short). Throws IoError; the file is removed when it could not be put in
    // place. A file never put in place is removed with the object.
    void putInPlace();

private:
    platform::fs::GuardedResolver::Entry entry_;
    std::string path_;
    fileops::TemporaryEntryName names_;
    std::optional<fileops::NewFile> file_; // made in the constructor, whose errors become IoError
};

} // namespace install::engine
