/*
 * Gathers a file's identity from two calls on one descriptor: statx for the numbers and birth
 * time, name_to_handle_at for the handle. Only a failing statx throws; a missing handle or birth
 * time is left empty, and the comparison then does without it.
 */
#include "install/fileops/InodeIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <system_error>

namespace install::fileops {

namespace {

std::optional<std::string> handleOf(int fd) {
    // The handle's bytes follow the struct in memory, so the union reserves the room for them.
    union {
        file_handle handle;
        char room[sizeof(file_handle) + MAX_HANDLE_SZ];
    } buffer{};
    // Tells the kernel how much room there is; on return it holds the length used, which bounds
    // the copy below.
    buffer.handle.handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (::name_to_handle_at(fd, "", &buffer.handle, &mount, AT_EMPTY_PATH) != 0)
        return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(&buffer.handle.handle_type), sizeof(int));
    bytes.append(reinterpret_cast<const char*>(buffer.handle.f_handle), buffer.handle.handle_bytes);
    return bytes;
}

// A value missing on either side counts as agreement, not as a difference.
template <typename T> bool agree(const std::optional<T>& one, const std::optional<T>& other) {
    return !one || !other || *one == *other;
}

} // namespace

InodeIdentity InodeIdentity::of(int fd) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot tell which file it is");
    InodeIdentity identity;
    identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.inode = status.stx_ino;
    identity.handle = handleOf(fd);
    if (status.stx_mask & STATX_BTIME)
        identity.born.emplace(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    return identity;
}

bool InodeIdentity::sameAs(const InodeIdentity& other) const {
    return device == other.device && inode == other.inode && agree(handle, other.handle) &&
           agree(born, other.born);
}

} // namespace install::fileops
