#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace install::engine {

// A file that an archive promises: where it lands and how long the archive's directory says it is.
class ExpectedFile {
public:
    ExpectedFile(std::string path, std::int32_t size) : path_(std::move(path)), size_(size) {}

    // The destination folder, "/" and the entry's name as stored; a folder entry's path ends with "/".
    const std::string& path() const { return path_; }
    // The uncompressed size, 32 bits wide: an entry of 2 GiB or more can never match a file's length.
    std::int32_t size() const { return size_; }
    // The path as a file path: without the trailing "/" of a folder entry.
    std::string file() const;

    bool operator==(const ExpectedFile&) const = default;

private:
    std::string path_;
    std::int32_t size_;
};

} // namespace install::engine
