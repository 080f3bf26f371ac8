#pragma once

#include "install/utils/OutputStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace install::utils {

// A byte sink that keeps everything written in memory, and counts the calls it receives so that a
// writer's use of its stream (one write per record, a flush after each) can be checked.
class MemoryOutputStream : public OutputStream {
public:
    void write(const std::uint8_t* data, size_t size) override;
    void flush() override;
    void close() override;

    const std::string& bytes() const { return bytes_; }
    size_t writeCount() const { return writes_; }
    size_t flushCount() const { return flushes_; }
    bool isClosed() const { return closed_; }

private:
    std::string bytes_;
    size_t writes_ = 0;
    size_t flushes_ = 0;
    bool closed_ = false;
};

} // namespace install::utils
