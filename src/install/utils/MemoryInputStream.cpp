#include "install/utils/MemoryInputStream.h"

#include "install/utils/IoError.h"

#include <algorithm>
#include <cstring>

namespace install::utils {

MemoryInputStream::MemoryInputStream(std::string_view bytes, size_t chunk)
    : bytes_(bytes), chunk_(std::max<size_t>(chunk, 1)) {}

MemoryInputStream::MemoryInputStream(const std::uint8_t* data, size_t size, size_t chunk)
    : MemoryInputStream(std::string_view(reinterpret_cast<const char*>(data), size), chunk) {}

size_t MemoryInputStream::read(std::uint8_t* buffer, size_t size) {
    if (closed_)
        throw IoError("Stream closed");
    ++reads_;
    size_t n = std::min({size, chunk_, remaining()});
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void MemoryInputStream::close() {
    closed_ = true;
}

} // namespace install::utils
