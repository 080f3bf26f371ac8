#pragma once

#include "install/utils/InputStream.h"

#include <cstdint>
#include <string>
#include <utility>

namespace install::utils {

// One payload file in the resource folder: a zip archive packed as an LZMA "alone" stream (5 property
// bytes, the unpacked size as 8 little-endian bytes, then the compressed data). Nothing is read when
// it is made; the size is read from the header on demand, so the bulk is touched only when unpacking.
class PayloadArchive {
public:
    explicit PayloadArchive(std::string file) : file_(std::move(file)) {}

    const std::string& file() const { return file_; }

    // The unpacked size the header states; -1 when the encoder did not state it. Throws IoError when
    // the file cannot be opened or is shorter than its 13-byte header.
    std::int64_t getUnpackedSize() const;

    // Reads the 8-byte size field from the stream's current position, byte by byte so that nothing
    // past it is consumed. Throws IoError("Can't read stream size") when the stream ends first.
    static std::int64_t readUnpackedSize(InputStream& stream);

private:
    std::string file_;
};

} // namespace install::utils
