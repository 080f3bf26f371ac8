#include "install/utils/Readlink.h"

#include <unistd.h>

namespace install::utils {

std::optional<std::string> Readlink::readlink(const std::string& path) {
    // A path with a NUL byte cannot be handed to the system.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    char buffer[1025];
    ssize_t length = ::readlink(path.c_str(), buffer, 1024);
    if (length < 0)
        return std::nullopt;
    buffer[length] = '\0';
    return std::string(buffer, static_cast<std::size_t>(length));
}

} // namespace install::utils
