#include "platform/auth/PkexecErrorOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace platform::auth {

namespace {

// pkexec says why in a line or two; more than this is not a reason but noise.
constexpr std::size_t KEPT = 4096;

void passOn(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

PkexecErrorOutput::PkexecErrorOutput() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        read_ = ends[0];
        write_ = ends[1];
    }
}

PkexecErrorOutput::~PkexecErrorOutput() {
    closeChildEnd();
    if (read_ >= 0)
        ::close(read_);
}

void PkexecErrorOutput::closeChildEnd() {
    if (write_ >= 0)
        ::close(write_);
    write_ = -1;
}

// Without blocking: pkexec has ended, so all it wrote is in the pipe, and whatever else may still hold
// the write end (an agent it started, say) must not keep the installer waiting.
std::string PkexecErrorOutput::collect() {
    std::string text;
    if (read_ < 0)
        return text;
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
    char buffer[1024];
    for (;;) {
        ssize_t got = ::read(read_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        passOn(buffer, static_cast<std::size_t>(got));
        if (text.size() < KEPT)
            text.append(buffer, std::min(static_cast<std::size_t>(got), KEPT - text.size()));
    }
    return text;
}

void PkexecErrorOutput::passOnFromNowOn() {
    if (read_ < 0)
        return;
    int fd = read_;
    read_ = -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::thread([fd] {
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            passOn(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
    }).detach();
}

} // namespace platform::auth
