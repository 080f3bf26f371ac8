#pragma once

#include <optional>
#include <string>

namespace install::utils {

// Where a path really leads once every symbolic link on it is followed. The helper runs as root over
// a tree that any local user may have placed links in, so what it writes, owns or modes must be
// checked against the real path, never the spelled one.
struct PathContainment {
    // The path with every link resolved, or none when it does not resolve (missing, dangling link,
    // loop).
    static std::optional<std::string> realPath(const std::string& path);
    // True when the real path of `path` is `folder`'s real path or lies beneath it. A path that does
    // not resolve lies nowhere.
    static bool liesInside(const std::string& path, const std::string& folder);
};

} // namespace install::utils
