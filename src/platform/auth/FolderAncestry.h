#pragma once

#include "platform/fs/TrustedWriters.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform::auth {

// Whether anyone but root and the user could swap what a folder holds for something else: they
// could where that folder, or any folder above it up to "/", lets them add, remove or rename its
// entries. The walk goes up by "..", so that what is judged is where the folder really lies, not
// the path (and the links on it) that led there.
struct FolderAncestry {
    // Empty when `folder` (a descriptor, O_PATH will do, with its `status`) guards an entry owned by
    // `entryOwner` and every folder above guards the one below it; otherwise why not, as
    // "the folder /opt is writable by everyone".
    static std::string whyUnguarded(int folder, const struct stat& status, uid_t entryOwner,
                                    const fs::TrustedWriters& trust);
};

} // namespace platform::auth
