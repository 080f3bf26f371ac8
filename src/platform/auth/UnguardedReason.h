#pragma once

#include "platform/fs/TrustedWriters.h"

#include <sys/stat.h>

#include <string>

namespace platform::auth {

// Words for why TrustedWriters does not trust a file or folder, as the end of a sentence about it:
// "is owned by nobody", "is writable by everyone", "is writable by group staff, which has other
// members", "grants write to nobody through its ACL". Users and groups by name where the system has
// one, else by number.
struct UnguardedReason {
    // `fd` is the entry's (O_PATH will do), for its ACL; `status` is its status.
    static std::string of(int fd, const struct stat& status, const fs::TrustedWriters& trust);
};

} // namespace platform::auth
