#include "install/fileops/ZipEntry.h"

#include <sys/stat.h>

#include <stdexcept>

namespace install::fileops {

namespace {

// The "UT" extra field of Info-ZIP and others: a flag byte, then the modification time in UTC when
// the flag's first bit is set. It is preferred to the DOS time every entry has, which is local time
// of the system that made the archive, to two seconds.
constexpr zip_uint16_t extendedTimestamp = 0x5455;

std::optional<std::time_t> extendedModificationTime(zip_t* archive, zip_uint64_t index) {
    zip_uint16_t length = 0;
    const zip_uint8_t* data =
        zip_file_extra_field_get_by_id(archive, index, extendedTimestamp, 0, &length, ZIP_FL_CENTRAL);
    if (!data || length < 5 || !(data[0] & 1))
        return std::nullopt;
    std::uint32_t seconds =
        data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    return static_cast<std::time_t>(seconds);
}

} // namespace

ZipEntry ZipEntry::read(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0)
        throw std::runtime_error(zip_strerror(archive));
    if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC))
        throw std::runtime_error("entry " + std::to_string(index) + " has no name, size or CRC");
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        throw std::runtime_error(zip_strerror(archive));

    ZipEntry entry;
    entry.index = index;
    entry.name = stat.name;
    entry.size = stat.size;
    entry.crc = stat.crc;
    // Unix systems keep the file's whole st_mode in the attributes' upper half.
    auto unixMode = static_cast<mode_t>(attributes >> 16);
    bool hasUnixMode = system == ZIP_OPSYS_UNIX && unixMode != 0;
    if (hasUnixMode)
        entry.mode = unixMode & 0777;
    if (!entry.name.empty() && entry.name.back() == '/')
        entry.kind = Kind::Folder;
    else if (hasUnixMode && S_ISLNK(unixMode))
        entry.kind = Kind::Link;
    entry.modified = extendedModificationTime(archive, index);
    if (!entry.modified && (stat.valid & ZIP_STAT_MTIME))
        entry.modified = stat.mtime;
    return entry;
}

} // namespace install::fileops
