#include "install/utils/TreeRemover.h"

#include "install/utils/ErrorTrace.h"
#include "platform/fs/Descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace install::utils {

namespace {

using platform::fs::Descriptor;

void reportFailure(const std::string& label, const char* what) {
    writeErrorLine("Cannot remove " + label + ": " + what + ": " + std::strerror(errno));
}

// One folder being emptied: its listing, and the name it has in the folder above.
struct Level {
    std::unique_ptr<DIR, int (*)(DIR*)> listing{nullptr, ::closedir};
    std::string name;
    std::string label;
};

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

void reportMountPoint(const std::string& label) {
    writeErrorLine("Leaving " + label + " in place: a file system is mounted there");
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
    if (::fstat(folder.get(), &opened) != 0) {
        reportFailure(label_, "cannot be looked at");
        return false;
    }
    bool emptied = removeContents(folder.release(), opened.st_dev, label_);
    if (::unlinkat(parentFd_, name_.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
        return emptied;
    if (emptied)
        reportFailure(label_, "cannot be removed");
    return false;
}

// Depth first with a stack of its own rather than by recursion: the tree may have been made by
// anybody, as deep as they liked, and only the open-file limit bounds the depth here.
bool TreeRemover::removeContents(int folderFd, dev_t device, const std::string& label) {
    bool complete = true;
    const std::optional<std::uint64_t> mount = mountOf(folderFd);
    std::vector<Level> stack;
    Level top;
    top.listing.reset(::fdopendir(folderFd));
    if (!top.listing) {
        ::close(folderFd);
        reportFailure(label, "cannot be listed");
        return false;
    }
    top.label = label;
    stack.push_back(std::move(top));

    while (!stack.empty()) {
        Level& level = stack.back();
        int fd = ::dirfd(level.listing.get());
        errno = 0;
        dirent* entry = ::readdir(level.listing.get());
        if (!entry) {
            if (errno != 0) {
                reportFailure(level.label, "cannot be listed");
                complete = false;
            }
            std::string name = std::move(level.name);
            std::string emptiedLabel = std::move(level.label);
            stack.pop_back();
            if (!stack.empty() &&
                ::unlinkat(::dirfd(stack.back().listing.get()), name.c_str(), AT_REMOVEDIR) != 0 &&
                errno != ENOENT) {
                reportFailure(emptiedLabel, "cannot be removed");
                complete = false;
            }
            continue;
        }
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string entryLabel = level.label + "/" + name;
        struct stat status {};
        if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                reportFailure(entryLabel, "cannot be looked at");
                complete = false;
            }
            continue;
        }
        if (!S_ISDIR(status.st_mode)) {
            if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
                reportFailure(entryLabel, "cannot be removed");
                complete = false;
            }
            continue;
        }
        if (status.st_dev != device) {
            reportMountPoint(entryLabel);
            complete = false;
            continue;
        }
        Descriptor child = openFolder(fd, name);
        struct stat opened {};
        if (!child || ::fstat(child.get(), &opened) != 0 || opened.st_dev != device) {
            // Swapped for a link or another file system since it was looked at: not entered.
            reportFailure(entryLabel, "cannot be entered");
            complete = false;
            continue;
        }
        if (mountOf(child.get()) != mount) {
            reportMountPoint(entryLabel);
            complete = false;
            continue;
        }
        Level next;
        next.listing.reset(::fdopendir(child.get()));
        if (!next.listing) {
            reportFailure(entryLabel, "cannot be listed");
            complete = false;
            continue;
        }
        child.release();
        next.name = std::move(name);
        next.label = std::move(entryLabel);
        stack.push_back(std::move(next));
    }
    return complete;
}

} // namespace install::utils
