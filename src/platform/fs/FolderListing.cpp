#include "platform/fs/FolderListing.h"

#include <dirent.h>

#include <memory>

namespace platform::fs {

std::vector<std::string> FolderListing::names(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace platform::fs
