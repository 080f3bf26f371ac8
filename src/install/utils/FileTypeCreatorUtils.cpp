#include "install/utils/FileTypeCreatorUtils.h"

#include "platform/finderinfo/FinderInfo.h"

namespace install::utils {

namespace {

namespace fi = platform::finderinfo;

bool convertible(const std::string& path) {
    return path.find('\0') == std::string::npos;
}

// The object type and Finder information of the path (links followed); true for a regular file.
bool readFinderInfo(const std::string& path, fi::FinderInfoBytes& finderInfo) {
    fi::FinderInfoReply reply;
    if (fi::getattrlist(path, reply) != 0)
        return false;
    finderInfo = reply.finderInfo;
    return reply.objectType == fi::VREG;
}

std::int32_t readBigEndian(const fi::FinderInfoBytes& bytes, std::size_t at) {
    std::uint32_t value = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                          (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    return static_cast<std::int32_t>(value);
}

void writeBigEndian(fi::FinderInfoBytes& bytes, std::size_t at, std::int32_t code) {
    auto value = static_cast<std::uint32_t>(code);
    bytes[at] = static_cast<std::uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(value);
}

} // namespace

std::optional<TypeCreator> FileTypeCreatorUtils::getFileTypeAndCreator(const std::string& path) {
    if (!convertible(path))
        return std::nullopt;
    fi::FinderInfoBytes finderInfo;
    if (!readFinderInfo(path, finderInfo))
        return std::nullopt;
    return TypeCreator{readBigEndian(finderInfo, 0), readBigEndian(finderInfo, 4)};
}

void FileTypeCreatorUtils::setFileTypeAndCreator(const std::string& path,
                                                 const std::vector<std::int32_t>& codes) {
    // at() so that a short pair is refused before the file is looked at.
    TypeCreator pair{codes.at(0), codes.at(1)};
    setFileTypeAndCreator(path, pair);
}

void FileTypeCreatorUtils::setFileTypeAndCreator(const std::string& path, const TypeCreator& codes) {
    if (!convertible(path))
        return;
    fi::FinderInfoBytes finderInfo;
    if (!readFinderInfo(path, finderInfo))
        return;
    writeBigEndian(finderInfo, 0, codes[0]);
    writeBigEndian(finderInfo, 4, codes[1]);
    // A file system that keeps no Finder information simply leaves the file without codes.
    (void)fi::setattrlist(path, finderInfo);
}

std::int32_t FileTypeCreatorUtils::code(const char (&fourChars)[5]) {
    fi::FinderInfoBytes bytes{};
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(fourChars[i]);
    return readBigEndian(bytes, 0);
}

} // namespace install::utils
