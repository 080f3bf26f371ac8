#include "install/utils/FdStreams.h"

#include "install/utils/IoError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace install::utils {

namespace {
[[noreturn]] void fail(const char* what) { throw IoError(std::string(what) + ": " + std::strerror(errno)); }
} // namespace

FdInputStream::~FdInputStream() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

size_t FdInputStream::read(std::uint8_t* buffer, size_t size) {
    if (fd_ < 0)
        throw IoError("Stream closed");
    for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            fail("read");
    }
}

void FdInputStream::close() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

FdOutputStream::~FdOutputStream() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
}

void FdOutputStream::write(const std::uint8_t* data, size_t size) {
    if (fd_ < 0)
        throw IoError("Stream closed");
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write");
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void FdOutputStream::close() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace install::utils
