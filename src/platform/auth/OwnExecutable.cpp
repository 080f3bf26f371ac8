/*
 * Reads the kernel's link to the running program and cuts off the last name to get its folder.
 */
#include "platform/auth/OwnExecutable.h"

#include <climits>
#include <unistd.h>

namespace platform::auth {

std::optional<std::string> OwnExecutable::path() {
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A full buffer may hold a cut path, so it is refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<std::string> OwnExecutable::folder() {
    std::optional<std::string> own = path();
    if (!own)
        return std::nullopt;
    std::size_t slash = own->rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // /opt/app/run gives /opt/app, while /run gives / and not an empty string.
    return slash == 0 ? std::string("/") : own->substr(0, slash);
}

} // namespace platform::auth
