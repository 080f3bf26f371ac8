#pragma once

#include "install/utils/InputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace install::utils {

// A byte source over bytes held in memory, for readers that are fed from a buffer (fuzzing, tests).
// Each read hands out at most `chunk` bytes, so a reader can be shown input that arrives in pieces
// as it does from a pipe.
class MemoryInputStream : public InputStream {
public:
    explicit MemoryInputStream(std::string_view bytes, size_t chunk = SIZE_MAX);
    MemoryInputStream(const std::uint8_t* data, size_t size, size_t chunk = SIZE_MAX);

    size_t read(std::uint8_t* buffer, size_t size) override;
    void close() override;

    // How many bytes have been handed out, and how many are left.
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    // How many calls of read there were.
    size_t readCount() const { return reads_; }

private:
    std::string bytes_;
    size_t chunk_;
    size_t position_ = 0;
    size_t reads_ = 0;
    bool closed_ = false;
};

} // namespace install::utils
