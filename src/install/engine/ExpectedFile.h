#pragma once

#include "install/fileops/ZipEntryKind.h"

#include <cstdint>
#include <string>
#include <utility>

namespace install::engine {

// An entry that an archive promises: where it lands, what it is and how long the archive's directory
// says it is.
class ExpectedFile {
public:
    using Kind = fileops::ZipEntryKind;

    // A folder when the path ends with "/", else a regular file.
    ExpectedFile(std::string path, std::int32_t size) : ExpectedFile(path, size, kindOfName(path)) {}
    ExpectedFile(std::string path, std::int32_t size, Kind kind)
        : path_(std::move(path)), size_(size), kind_(kind) {}

    // The destination folder, "/" and the entry's name as stored; a folder entry's path ends with "/".
    const std::string& path() const { return path_; }
    // The uncompressed size, 32 bits wide: an entry of 2 GiB or more can never match a file's length.
    // A link's is the length of its target's text.
    std::int32_t size() const { return size_; }
    Kind kind() const { return kind_; }
    // The path as a file path: without the trailing "/" of a folder entry.
    std::string file() const;

    bool operator==(const ExpectedFile&) const = default;

private:
    static Kind kindOfName(const std::string& path);

    std::string path_;
    std::int32_t size_;
    Kind kind_;
};

} // namespace install::engine
