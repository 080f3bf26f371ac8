#pragma once

#include <optional>
#include <string>

namespace install::utils {

// Where a path that may not exist yet would be created: the path itself when it exists, else the
// first of its parents that does (links followed). A relative path's last parent is the working
// folder ("."). None when nothing on the way exists.
struct NearestExistingPath {
    static std::optional<std::string> of(const std::string& path);
};

} // namespace install::utils
