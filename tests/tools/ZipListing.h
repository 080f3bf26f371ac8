#pragma once

// What a payload holds, read back with the system's tools and libzip rather than the generator's own
// code, so the tests check the files as the installer will meet them.

#include "support/ChildRun.h"

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace toolstest {

using testsupport::ChildResult;
using testsupport::runChild;

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t unixMode = 0; // file type and permission bits from the external attributes
};

// Decodes an LZMA "alone" payload with xz into `zipPath`; answers xz's exit status and messages.
inline ChildResult decodePayload(const std::string& payloadPath, const std::string& zipPath) {
    return runChild({"/usr/bin/xz", "--format=lzma", "-dc", payloadPath}, zipPath);
}

inline std::vector<ZipEntry> listZip(const std::string& zipPath) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        throw std::runtime_error("libzip cannot open " + zipPath + " (error " + std::to_string(error) + ")");
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &system, &attributes);
        entries.push_back({stat.name, stat.size, system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0});
    }
    zip_close(archive);
    return entries;
}

} // namespace toolstest
