#pragma once

#include <string>
#include <vector>

namespace platform::fs {

// The names a folder holds, as the system lists them.
struct FolderListing {
    // In directory order, without "." and ".."; empty when the folder cannot be listed.
    static std::vector<std::string> names(const std::string& folder);
};

} // namespace platform::fs
