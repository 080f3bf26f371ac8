#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace install::fileops {

// What tells one file apart from every other while the process runs. The device and inode numbers
// alone do not: a number freed by a removal is soon handed to a new file, within the same clock tick
// as like as not. So the file system's own handle for the file (which holds a generation number that
// changes each time the inode is used again) and the moment the inode was made are kept too, where
// the file system gives them.
struct InodeIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::optional<std::string> handle;                          // as name_to_handle_at gives it
    std::optional<std::pair<std::int64_t, std::uint32_t>> born; // seconds, nanoseconds

    // Of the entry open as `fd` (O_PATH will do), a link itself rather than what it leads to. Throws
    // std::system_error.
    static InodeIdentity of(int fd);

    // The same file: device and inode match, and so do the handles and the birth times wherever both
    // sides know them.
    bool sameAs(const InodeIdentity& other) const;
};

} // namespace install::fileops
