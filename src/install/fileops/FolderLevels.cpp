/*
 * Keeps the walk's levels in a vector and a sliding window of open descriptors over its deep end.
 * Entering closes the oldest beyond the window, leaving shrinks it, and reach fills it again once
 * the walk has climbed above it. The top stays open throughout, as every reopening starts there.
 */
#include "install/fileops/FolderLevels.h"

#include <fcntl.h>

#include <utility>

namespace install::fileops {

using platform::fs::Descriptor;

FolderLevels::FolderLevels(Descriptor top, const struct stat& status) {
    Level level;
    level.device = status.st_dev;
    level.inode = status.st_ino;
    level.fd = std::move(top);
    levels_.push_back(std::move(level));
}

void FolderLevels::enter(std::string name, Descriptor fd, const struct stat& status) {
    Level level;
    level.name = std::move(name);
    level.device = status.st_dev;
    level.inode = status.st_ino;
    level.fd = std::move(fd);
    levels_.push_back(std::move(level));
    if (firstHeld_ > depth())
        firstHeld_ = depth();
    // With HELD at 64, entering depth 65 closes level 1 and moves firstHeld_ to 2.
    while (depth() - firstHeld_ + 1 > HELD)
        levels_[firstHeld_++].fd.reset();
}

void FolderLevels::leave() {
    if (depth() == 0)
        return;
    levels_.pop_back();
    if (firstHeld_ > depth())
        firstHeld_ = depth() + 1;
}

int FolderLevels::reach(std::string& lost) {
    if (levels_.back().fd)
        return levels_.back().fd.get();
    // Nothing below the top is open: down again from the top, keeping the deepest few open.
    firstHeld_ = 1;
    for (std::size_t at = 1; at <= depth(); ++at) {
        Level& level = levels_[at];
        Descriptor fd(::openat(levels_[at - 1].fd.get(), level.name.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        // The name may lead to another folder by now, so device and inode must match too.
        if (!fd || ::fstat(fd.get(), &status) != 0 || status.st_dev != level.device ||
            status.st_ino != level.inode) {
            lost = std::move(level.name);
            // The level above the lost one becomes the deepest; its descriptor is still open.
            levels_.resize(at);
            return -1;
        }
        level.fd = std::move(fd);
        if (at - firstHeld_ + 1 > HELD)
            levels_[firstHeld_++].fd.reset();
    }
    return levels_.back().fd.get();
}

} // namespace install::fileops
