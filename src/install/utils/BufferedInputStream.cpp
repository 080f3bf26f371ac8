#include "install/utils/BufferedInputStream.h"

#include <algorithm>
#include <cstring>

namespace install::utils {

BufferedInputStream::BufferedInputStream(InputStream& source, size_t capacity)
    : source_(source), capacity_(std::max<size_t>(capacity, 1)),
      buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity_)) {}

bool BufferedInputStream::refill() {
    size_t n = source_.read(buffer_.get(), capacity_);
    next_ = buffer_.get();
    end_ = next_ + n;
    return n > 0;
}

size_t BufferedInputStream::read(std::uint8_t* buffer, size_t size) {
    if (size == 0)
        return 0;
    if (next_ == end_) {
        // A large request goes straight to the source rather than through the buffer.
        if (size >= capacity_)
            return source_.read(buffer, size);
        if (!refill())
            return 0;
    }
    size_t n = std::min(size, static_cast<size_t>(end_ - next_));
    std::memcpy(buffer, next_, n);
    next_ += n;
    return n;
}

void BufferedInputStream::close() {
    next_ = end_;
    source_.close();
}

} // namespace install::utils
