#include "platform/auth/RequestingUser.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform::auth {

uid_t RequestingUser::fromEnvironment() {
    const char* given = std::getenv("PKEXEC_UID");
    if (!given)
        return ::getuid();
    // Anything but a plain number trusts nobody beyond root: the real user under pkexec is root too.
    const char* end = given + std::strlen(given);
    uid_t user = 0;
    auto [stop, error] = std::from_chars(given, end, user);
    if (error != std::errc() || stop != end || stop == given)
        return 0;
    return user;
}

} // namespace platform::auth
