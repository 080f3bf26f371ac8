#pragma once

#include "install/fileops/ZipEntry.h"

#include <zip.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace install::fileops {

// What an extraction writes, worked out from the archive's directory before anything is written: the
// folders, each after its parents, and the files and links, one per name, the later entry of a name
// taking the place of the earlier. Entries whose names begin with "__MACOSX" are left out.
class ExtractionPlan {
public:
    struct Folder {
        std::vector<std::string> parts; // components below the destination
        mode_t mode = 0755;
        std::string entryName; // empty for a folder only implied by the entries beneath it
    };
    struct Item {
        ZipEntry entry;
        std::vector<std::string> folder; // components of the folder that holds it
        std::string name;                // its name in that folder
    };

    // Reads the directory of `archive`. An entry whose name is unsafe (or names the destination
    // itself, for a file) is refused with one line on the error output; `zipPath` and `folderPath`
    // only name the archive and the destination there. Throws std::runtime_error when libzip cannot
    // describe an entry.
    ExtractionPlan(zip_t* archive, const std::string& zipPath, const std::string& folderPath);

    const std::vector<Folder>& folders() const { return folders_; }
    const std::vector<Item>& items() const { return items_; }
    bool refusedAny() const { return refusedAny_; }

private:
    std::vector<Folder> folders_;
    std::vector<Item> items_;
    bool refusedAny_ = false;
};

} // namespace install::fileops
