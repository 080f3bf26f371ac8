#pragma once

#include "install/fileops/ZipEntryKind.h"

#include <zip.h>

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace install::fileops {

// One entry of an archive as its central directory describes it, the name as stored.
struct ZipEntry {
    using Kind = ZipEntryKind;

    zip_uint64_t index = 0;
    std::string name;
    Kind kind = Kind::File;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // Permission bits, only from an archive made on a Unix system.
    std::optional<mode_t> mode;
    std::optional<std::time_t> modified;

    // Throws std::runtime_error when libzip cannot describe the entry.
    static ZipEntry read(zip_t* archive, zip_uint64_t index);
};

} // namespace install::fileops
