#pragma once

#include "install/utils/InputStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace install::utils {

// Reads a stream in large pieces and hands it out byte by byte. It asks its source for more only
// when its buffer is empty and its caller needs another byte; since a source's read returns what is
// there without waiting for the rest, a reader on top never waits for input beyond what it consumes.
// Bytes the source gave beyond that point stay in this buffer and are lost to later readers.
class BufferedInputStream : public InputStream {
public:
    static constexpr size_t defaultCapacity = 64 * 1024;

    // The source is not owned and must outlive this stream.
    explicit BufferedInputStream(InputStream& source, size_t capacity = defaultCapacity);

    size_t read(std::uint8_t* buffer, size_t size) override;
    // Closes the source.
    void close() override;

    // The next byte without consuming it, or -1 at the end of the stream.
    int peek() {
        if (next_ == end_ && !refill())
            return -1;
        return *next_;
    }
    // The next byte, or -1 at the end of the stream.
    int get() {
        if (next_ == end_ && !refill())
            return -1;
        return *next_++;
    }

private:
    bool refill();

    InputStream& source_;
    size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

} // namespace install::utils
