#pragma once

#include "platform/fs/TrustedWriters.h"

#include <sys/stat.h>

#include <string>

namespace platform::auth {

// Words for why TrustedWriters does not trust a file or folder, as the end of a sentence about it:
// "is owned by nobody", "is writable by everyone", "is writable by group staff, which has other
// members". Owners and groups by name where the system has one, else by number.
struct UnguardedReason {
    static std::string of(const struct stat& status, const fs::TrustedWriters& trust);
};

} // namespace platform::auth
