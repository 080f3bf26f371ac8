#pragma once

#include <cstddef>
#include <cstdint>

namespace install::utils {

// A byte sink such as a pipe or a file.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Writes all `size` bytes or throws IoError.
    virtual void write(const std::uint8_t* data, size_t size) = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
};

} // namespace install::utils
