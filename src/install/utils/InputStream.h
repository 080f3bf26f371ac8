#pragma once

#include <cstddef>
#include <cstdint>

namespace install::utils {

// A byte source such as a pipe or a file.
class InputStream {
public:
    virtual ~InputStream() = default;
    // Reads up to `size` bytes, blocking until at least one is there. Answers 0 at the end of the
    // stream. Throws IoError when the read fails.
    virtual size_t read(std::uint8_t* buffer, size_t size) = 0;
    virtual void close() = 0;

    // Reads exactly `size` bytes; throws EndOfStreamError when the stream ends first.
    void readFully(std::uint8_t* buffer, size_t size);
    // One byte, or -1 at the end of the stream.
    int readByte();
};

} // namespace install::utils
