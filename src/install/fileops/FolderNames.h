#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace install::fileops {

// The names in a folder, read a small batch at a time through the folder's own descriptor, always
// from the listing's start. No listing buffer outlives a call, so a walk many folders deep holds none
// per folder; and a folder that lost entries since the last call is listed as it is now, not from a
// position that those entries held.
class FolderNames {
public:
    // How many names one call answers at most.
    static constexpr std::size_t BATCH = 64;

    using Skipped = std::set<std::string, std::less<>>;

    // Up to BATCH names of the folder, "." and ".." and the names in `skipped` left out; none when
    // nothing else is left. False when the folder cannot be listed (errno says why).
    static bool first(int folderFd, const Skipped& skipped, std::vector<std::string>& names);
};

} // namespace install::fileops
