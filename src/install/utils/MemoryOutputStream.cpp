#include "install/utils/MemoryOutputStream.h"

#include "install/utils/IoError.h"

namespace install::utils {

void MemoryOutputStream::write(const std::uint8_t* data, size_t size) {
    if (closed_)
        throw IoError("Stream closed");
    ++writes_;
    bytes_.append(reinterpret_cast<const char*>(data), size);
}

void MemoryOutputStream::flush() {
    if (closed_)
        throw IoError("Stream closed");
    ++flushes_;
}

void MemoryOutputStream::close() {
    closed_ = true;
}

} // namespace install::utils
