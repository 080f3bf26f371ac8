#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/OutputStream.h"

namespace install::utils {

// Unbuffered streams over a file descriptor. Each takes ownership of the descriptor unless told
// otherwise, and closes it once.
class FdInputStream : public InputStream {
public:
    explicit FdInputStream(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
    ~FdInputStream() override;
    FdInputStream(const FdInputStream&) = delete;
    FdInputStream& operator=(const FdInputStream&) = delete;

    size_t read(std::uint8_t* buffer, size_t size) override;
    void close() override;
    int fd() const { return fd_; }

private:
    int fd_;
    bool owned_;
};

class FdOutputStream : public OutputStream {
public:
    explicit FdOutputStream(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
    ~FdOutputStream() override;
    FdOutputStream(const FdOutputStream&) = delete;
    FdOutputStream& operator=(const FdOutputStream&) = delete;

    void write(const std::uint8_t* data, size_t size) override;
    void flush() override {}
    void close() override;
    int fd() const { return fd_; }

private:
    int fd_;
    bool owned_;
};

} // namespace install::utils
