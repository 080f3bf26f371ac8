#include "install/fileops/TreeRemover.h"

#include "install/fileops/FolderLevels.h"
#include "install/fileops/FolderNames.h"
#include "install/utils/ErrorTrace.h"
#include "platform/fs/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace install::fileops {

namespace {

using platform::fs::Descriptor;

void reportFailure(const std::string& label, const char* what) {
    utils::writeErrorLine("Cannot remove " + label + ": " + what + ": " + std::strerror(errno));
}

void reportMountPoint(const std::string& label) {
    utils::writeErrorLine("Leaving " + label + " in place: a file system is mounted there");
}

Descriptor openFolder(int parentFd, const std::string& name) {
    return Descriptor(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The mount a folder lies on. A folder bound onto another from the same file system has that file
// system's device number, so the device alone would let the removal walk into it; where the kernel
// cannot say (before Linux 5.8), every folder answers none and the device is all there is to go by.
std::optional<std::uint64_t> mountOf(int folderFd) {
    struct statx status {};
    if (::statx(folderFd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0 ||
        !(status.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return status.stx_mnt_id;
}

} // namespace

TreeRemover::TreeRemover(int parentFd, std::string name, std::string label)
    : parentFd_(parentFd), name_(std::move(name)), label_(std::move(label)) {}

bool TreeRemover::remove() {
    struct stat status {};
    if (::fstatat(parentFd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        reportFailure(label_, "cannot be looked at");
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(parentFd_, name_.c_str(), 0) == 0 || errno == ENOENT)
            return true;
        reportFailure(label_, "cannot be removed");
        return false;
    }
    Descriptor folder = openFolder(parentFd_, name_);
    if (!folder) {
        reportFailure(label_, "cannot be opened");
        return false;
    }
    struct stat opened {};
    struct stat parent {};
    if (::fstat(folder.get(), &opened) != 0 || ::fstat(parentFd_, &parent) != 0) {
        reportFailure(label_, "cannot be looked at");
        return false;
    }
    device_ = opened.st_dev;
    mount_ = mountOf(folder.get());
    // Emptying a mount point would empty what is mounted there, which is no part of this tree.
    if (device_ != parent.st_dev || mount_ != mountOf(parentFd_)) {
        reportMountPoint(label_);
        return false;
    }
    FolderLevels levels(std::move(folder), opened);
    const Contents contents = removeContents(levels);
    // Stopped: its one line says so, and what is left is for verification to find.
    if (contents == Contents::Stopped)
        return false;
    if (::unlinkat(parentFd_, name_.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return contents == Contents::Emptied;
    if (contents == Contents::Emptied)
        reportFailure(label_, "cannot be removed");
    return false;
}

// Depth first with a stack of its own rather than by recursion, each folder listed from its start
// again after each batch or folder below it: the tree may have been made by anybody, as deep and
// wide as they liked. An entry left in place is remembered in its folder, so that the listing that
// starts over passes it by; the folder is done when nothing else is left in it.
TreeRemover::Contents TreeRemover::removeContents(FolderLevels& levels) {
    bool complete = true;
    std::vector<std::string> names;
    for (;;) {
        const int fd = reach(levels);
        if (fd < 0) {
            complete = false;
            continue;
        }
        const bool listed = FolderNames::first(fd, levels.deepest().failed, names);
        if (!listed) {
            reportFailure(labelOf(levels, {}), "cannot be listed");
            complete = false;
        }
        if (names.empty()) {
            if (levels.depth() == 0)
                return complete ? Contents::Emptied : Contents::Incomplete;
            // Whatever was left in it has had its line already.
            const bool clean = listed && levels.deepest().failed.empty();
            const std::string name = levels.deepest().name;
            levels.leave();
            if (!removeLeftFolder(levels, name, clean))
                complete = false;
            continue;
        }
        for (const std::string& name : names) {
            const Entry entry = removeEntry(levels, fd, name);
            if (entry == Entry::LeftInPlace) {
                levels.deepest().failed.insert(name);
                complete = false;
            } else if (entry == Entry::Entered) {
                break; // the rest of this batch comes again when the folder is listed anew
            } else if (entry == Entry::TooDeep) {
                utils::writeErrorLine("Cannot remove " + label_ + ": more than " +
                                      std::to_string(MOST_LEVELS) + " folders deep; stopping");
                return Contents::Stopped;
            }
        }
    }
}

TreeRemover::Entry TreeRemover::removeEntry(FolderLevels& levels, int folderFd, const std::string& name) {
    struct stat status {};
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Entry::Removed;
        reportFailure(labelOf(levels, name), "cannot be looked at");
        return Entry::LeftInPlace;
    }
    // Only a folder's device tells of a mount: on an overlay, a file reports the layer it lies in.
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT)
            return Entry::Removed;
        reportFailure(labelOf(levels, name), "cannot be removed");
        return Entry::LeftInPlace;
    }
    // Told before the folder is opened: opening an automount point would mount what is behind it. The
    // same is checked again on the descriptor below, which is what holds against a swap.
    if (status.st_dev != device_) {
        reportMountPoint(labelOf(levels, name));
        return Entry::LeftInPlace;
    }
    if (levels.depth() == MOST_LEVELS)
        return Entry::TooDeep;
    Descriptor child = openFolder(folderFd, name);
    if (!child) {
        if (errno == ENOENT)
            return Entry::Removed;
        // Swapped for a link since it was looked at: not entered.
        reportFailure(labelOf(levels, name), "cannot be entered");
        return Entry::LeftInPlace;
    }
    struct stat opened {};
    if (::fstat(child.get(), &opened) != 0) {
        reportFailure(labelOf(levels, name), "cannot be looked at");
        return Entry::LeftInPlace;
    }
    // Another file system swapped in since it was looked at counts as what it is.
    if (opened.st_dev != device_ || mountOf(child.get()) != mount_) {
        reportMountPoint(labelOf(levels, name));
        return Entry::LeftInPlace;
    }
    levels.enter(name, std::move(child), opened);
    return Entry::Entered;
}

bool TreeRemover::removeLeftFolder(FolderLevels& levels, const std::string& name, bool sayWhy) {
    const int fd = reach(levels);
    if (fd < 0)
        return false;
    if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return true;
    if (sayWhy)
        reportFailure(labelOf(levels, name), "cannot be removed");
    levels.deepest().failed.insert(name);
    return false;
}

// A folder that has been moved elsewhere is given up with everything below it; the rest of the tree
// is still removed.
int TreeRemover::reach(FolderLevels& levels) const {
    std::string lost;
    const int fd = levels.reach(lost);
    if (fd < 0) {
        utils::writeErrorLine("Cannot remove " + labelOf(levels, lost) +
                              ": it was moved while being removed");
        levels.deepest().failed.insert(std::move(lost));
    }
    return fd;
}

std::string TreeRemover::labelOf(const FolderLevels& levels, std::string_view name) const {
    std::string label = label_;
    for (std::size_t depth = 1; depth <= levels.depth(); ++depth)
        label += "/" + levels.level(depth).name;
    if (!name.empty())
        label.append("/").append(name);
    return label;
}

} // namespace install::fileops
