#pragma once

#include "install/fileops/ZipEntryKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace install::engine {

// The entry list of a zip archive as its central directory gives it: names as stored, kinds and
// uncompressed sizes, nothing decompressed.
class ZipDirectory {
public:
    struct Entry {
        std::string name;
        std::uint64_t size = 0;
        // Decoded as the extraction decodes it, so that what is checked is what was written.
        fileops::ZipEntryKind kind = fileops::ZipEntryKind::File;
    };

    // The entries in directory order; none for a file that holds no zip directory at all (not a
    // zip, or cut short before its end record). Throws IoError when the file cannot be read or its
    // directory does not agree with the entries' own headers, so that no half-read list is answered.
    static std::optional<std::vector<Entry>> read(const std::string& zipPath);
};

} // namespace install::engine
