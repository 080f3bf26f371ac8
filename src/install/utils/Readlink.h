#pragma once

#include <optional>
#include <string>

namespace install::utils {

struct Readlink {
    // The target of the symbolic link at `path` (the link itself is read, never followed), cut to
    // its first 1024 bytes; none when the path is missing or is not a link.
    static std::optional<std::string> readlink(const std::string& path);
};

} // namespace install::utils
