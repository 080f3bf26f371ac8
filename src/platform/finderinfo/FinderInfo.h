#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Finder information on Linux: the 32-byte block a Mac keeps with every file, stored in the extended
// attribute "user.com.apple.FinderInfo" (the name Samba, netatalk and the Mac's own SMB client use),
// so codes written here survive a copy to a Mac share and back.
namespace platform::finderinfo {

inline constexpr const char* FINDER_INFO_ATTRIBUTE = "user.com.apple.FinderInfo";
inline constexpr std::size_t FINDER_INFO_SIZE = 32;
using FinderInfoBytes = std::array<std::uint8_t, FINDER_INFO_SIZE>;

// The object types a Mac reports for a path.
enum ObjectType : std::uint32_t {
    VNON = 0,
    VREG = 1,
    VDIR = 2,
    VBLK = 3,
    VCHR = 4,
    VLNK = 5,
    VSOCK = 6,
    VFIFO = 7
};

// What getattrlist gives for the object type and Finder information attributes.
struct FinderInfoReply {
    std::uint32_t objectType = VNON;
    FinderInfoBytes finderInfo{};
};

// getattrlist for the object type and the Finder information, links followed. Answers 0, or -1 with
// errno set when the path cannot be reached. A file without the attribute, or on a file system that
// keeps no user attributes, has 32 zero bytes, as a Mac file without codes has.
int getattrlist(const std::string& path, FinderInfoReply& reply);

// setattrlist for the Finder information, links followed. Answers 0, or -1 with errno set, for
// instance ENOTSUP where the file system keeps no user attributes.
int setattrlist(const std::string& path, const FinderInfoBytes& finderInfo);

} // namespace platform::finderinfo
