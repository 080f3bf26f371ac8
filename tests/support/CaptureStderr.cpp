#include "support/CaptureStderr.h"

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

CaptureStderr::CaptureStderr() {
    char pattern[] = "/tmp/vorn-stderr-XXXXXX";
    file_ = ::mkstemp(pattern);
    if (file_ < 0)
        throw std::runtime_error("mkstemp failed");
    ::unlink(pattern);
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_, STDERR_FILENO);
}

CaptureStderr::~CaptureStderr() { text(); }

std::string CaptureStderr::text() {
    if (!done_) {
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::lseek(file_, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(file_, buffer, sizeof buffer)) > 0)
            text_.append(buffer, static_cast<size_t>(n));
        ::close(file_);
        done_ = true;
    }
    return text_;
}

} // namespace testsupport
