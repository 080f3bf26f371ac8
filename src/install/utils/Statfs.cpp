#include "install/utils/Statfs.h"

namespace install::utils {

namespace {
// Blocks times block size as a 64-bit product, in units of 1024 bytes, rounded down.
std::int64_t kibibytes(std::uint64_t blocks, std::uint64_t blockSize) {
    return static_cast<std::int64_t>(blocks * blockSize / 1024);
}
} // namespace

std::optional<FSInfo> Statfs::statfs(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    struct statvfs fs;
    if (::statvfs(path.c_str(), &fs) != 0)
        return std::nullopt;
    return fromStatvfs(fs);
}

FSInfo Statfs::fromStatvfs(const struct statvfs& fs) {
    // Linux counts blocks in fragment units; f_bsize is only the preferred transfer size.
    std::uint64_t blockSize = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    FSInfo info;
    info.setReadOnly((fs.f_flag & ST_RDONLY) != 0);
    info.setAvailableCapacity(kibibytes(fs.f_bavail, blockSize));
    info.setTotalCapacity(kibibytes(fs.f_blocks, blockSize));
    return info;
}

} // namespace install::utils
