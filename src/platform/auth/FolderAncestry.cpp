/*
 * Climbs from an open folder to the root and answers with the first folder that fails the trust
 * check, or an empty string when none does. Each step opens the parent relative to the current
 * descriptor and carries status and owner along, so a folder is judged by the owner of the entry
 * below it.
 */
#include "platform/auth/FolderAncestry.h"

#include "platform/auth/UnguardedReason.h"
#include "platform/fs/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace platform::auth {

namespace {

// Only for naming the folder in a message: the kernel's idea of where the descriptor lies.
std::string pathOf(int folder) {
    char buffer[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(folder);
    ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink cuts a long target silently, so a completely filled buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return "(descriptor " + std::to_string(folder) + ")";
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Inode numbers repeat across file systems, so the device has to match as well.
bool sameFolder(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

std::string FolderAncestry::whyUnguarded(int folder, const struct stat& status, uid_t entryOwner,
                                         const fs::TrustedWriters& trust) {
    fs::Descriptor held;
    int current = folder;
    struct stat currentStatus = status;
    for (;;) {
        if (!trust.guardsEntry(current, currentStatus, entryOwner))
            return "the folder " + pathOf(current) + " " + UnguardedReason::of(current, currentStatus, trust);
        fs::Descriptor parent(::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat parentStatus {};
        if (!parent || ::fstat(parent.get(), &parentStatus) != 0)
            return "the folder above " + pathOf(current) + " cannot be looked at: " + std::strerror(errno);
        // ".." of the root is the root itself.
        if (sameFolder(parentStatus, currentStatus))
            return "";
        // Has to come before currentStatus is replaced: after /opt/app, the owner of app is the
        // entry owner when /opt is judged.
        entryOwner = currentStatus.st_uid;
        currentStatus = parentStatus;
        held = std::move(parent);
        current = held.get();
    }
}

} // namespace platform::auth
