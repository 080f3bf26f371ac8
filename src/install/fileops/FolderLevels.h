#pragma once

#include "install/fileops/FolderNames.h"
#include "platform/fs/Descriptor.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace install::fileops {

// The folders of a walk from its top down to the one it is in. Each is known by its name in the one
// above and by device and inode; only the top and the deepest few keep a descriptor, so that neither
// memory nor open descriptors grow with a depth that someone else chose. A folder whose descriptor
// was let go of is opened again from the top, name by name and never through a link, and must be the
// very folder that was entered.
class FolderLevels {
public:
    struct Level {
        std::string name; // in the folder above; empty for the top
        dev_t device = 0;
        ino_t inode = 0;
        platform::fs::Descriptor fd; // closed while the level is far above the deepest
        FolderNames::Skipped failed; // entries left in place, not to be tried again
    };

    // How many folders below the top keep their descriptors.
    static constexpr std::size_t HELD = 64;

    // `top` is an open folder, `status` what fstat says of it.
    FolderLevels(platform::fs::Descriptor top, const struct stat& status);

    // Folders entered below the top: 0 while in the top itself.
    std::size_t depth() const { return levels_.size() - 1; }
    const Level& level(std::size_t depth) const { return levels_[depth]; }
    Level& deepest() { return levels_.back(); }

    // Goes down into `name` of the deepest folder, opened as `fd`.
    void enter(std::string name, platform::fs::Descriptor fd, const struct stat& status);
    // Goes back up to the folder above the deepest; never above the top.
    void leave();

    // The deepest folder's descriptor, opened again when it was let go of. -1 when a folder on the
    // way can no longer be opened or is another folder now: the walk then leaves that folder and
    // everything below it, and `lost` is its name in the folder that is now the deepest.
    int reach(std::string& lost);

private:
    std::vector<Level> levels_;
    // The levels from here to the deepest hold descriptors, those between it and the top none; past
    // the deepest when none below the top does.
    std::size_t firstHeld_ = 1;
};

} // namespace install::fileops
