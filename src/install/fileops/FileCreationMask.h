#pragma once

#include <sys/types.h>

namespace install::fileops {

// The process's umask, for modes set with fchmod, which the umask does not limit as it limits a
// mode given at creation.
struct FileCreationMask {
    // Read without changing it where Linux tells it (/proc/self/status, since 4.7): setting and
    // restoring it would give files that other threads make meanwhile the wrong mode.
    static mode_t current();
};

} // namespace install::fileops
