#include "platform/finderinfo/FinderInfo.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <linux/limits.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform::finderinfo {

namespace {

std::uint32_t objectTypeOf(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return VREG;
    case S_IFDIR:
        return VDIR;
    case S_IFBLK:
        return VBLK;
    case S_IFCHR:
        return VCHR;
    case S_IFLNK:
        return VLNK;
    case S_IFSOCK:
        return VSOCK;
    case S_IFIFO:
        return VFIFO;
    default:
        return VNON;
    }
}

bool refusesUserAttributes(int error) {
    return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// Copies the attribute's first 32 bytes; a shorter one (written by some other tool) is padded with
// zeros. Answers false only for an error other than "no such attribute here".
bool readAttribute(const std::string& path, FinderInfoBytes& out) {
    out.fill(0);
    // getxattr, not lgetxattr: the attribute of the link's target, as getattrlist without options.
    ssize_t got = ::getxattr(path.c_str(), FINDER_INFO_ATTRIBUTE, out.data(), out.size());
    if (got >= 0)
        return true;
    if (errno != ERANGE)
        return refusesUserAttributes(errno);
    // Longer than a Finder information block: keep its beginning.
    std::vector<std::uint8_t> value(XATTR_SIZE_MAX);
    got = ::getxattr(path.c_str(), FINDER_INFO_ATTRIBUTE, value.data(), value.size());
    if (got < 0)
        return refusesUserAttributes(errno);
    std::copy_n(value.begin(), FINDER_INFO_SIZE, out.begin());
    return true;
}

} // namespace

int getattrlist(const std::string& path, FinderInfoReply& reply) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    reply.objectType = objectTypeOf(st.st_mode);
    reply.finderInfo.fill(0);
    // Only files and folders carry user attributes on Linux; other objects have an empty block.
    if (reply.objectType != VREG && reply.objectType != VDIR)
        return 0;
    return readAttribute(path, reply.finderInfo) ? 0 : -1;
}

int setattrlist(const std::string& path, const FinderInfoBytes& finderInfo) {
    return ::setxattr(path.c_str(), FINDER_INFO_ATTRIBUTE, finderInfo.data(), finderInfo.size(), 0);
}

} // namespace platform::finderinfo
