#pragma once

#include <sys/types.h>

namespace platform::auth {

// The user the trampoline works for: the one pkexec authenticated, whom it names in PKEXEC_UID;
// started any other way (a test's stand-in, say), the real user of the process.
struct RequestingUser {
    static uid_t fromEnvironment();
};

} // namespace platform::auth
