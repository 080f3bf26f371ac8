#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace install::utils {

// A walk over a tree that anybody may have made: depth first in listing order, on a stack of its own
// (such a tree can be deeper than the call stack allows), never following a symbolic link below the
// top, and entering each folder (by device and inode) once, as a file system mounted inside the tree
// could lead back above it.
class TreeWalk {
public:
    struct Entry {
        const std::string& path;
        // As lstat gives it (stat for the top when its link is followed); null when that failed.
        const struct stat* status;
        // The folders that lead to the entry, the top first; empty for the top itself.
        const std::vector<std::string>& ancestors;
    };

    // Answers false to end the walk there. A folder the visitor lets pass is entered next, unless it
    // was entered already; an unlistable one counts as empty.
    using Visitor = std::function<bool(const Entry& entry)>;

    enum class Top { Followed, AsLink };

    // False when the visitor ended the walk.
    static bool walk(const std::string& top, Top topLink, const Visitor& visit);
};

} // namespace install::utils
