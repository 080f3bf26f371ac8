#include "install/utils/AuthProcess.h"

#include <cerrno>
#include <climits>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace install::utils {

AuthProcess::AuthProcess(std::string command, int inputDescriptor, int outputDescriptor)
    : AuthProcess(std::move(command), share(inputDescriptor, outputDescriptor)) {}

AuthProcess::AuthProcess(std::string command, Pipes pipes)
    : command_(std::move(command)), input_(std::move(pipes.first)), output_(std::move(pipes.second)) {}

AuthProcess::Pipes AuthProcess::share(int inputDescriptor, int outputDescriptor) {
    if (inputDescriptor == outputDescriptor) {
        auto both = std::make_shared<SharedDescriptor>(inputDescriptor, 2);
        return {both, both};
    }
    return {std::make_shared<SharedDescriptor>(inputDescriptor, 1),
            std::make_shared<SharedDescriptor>(outputDescriptor, 1)};
}

// A misuse of the handle, not a failed pipe: a caller that takes I/O errors in its stride must not
// take this one for such an error.
int AuthProcess::waitFor() {
    throw std::invalid_argument("No waiting");
}

InputStream& AuthProcess::getErrorStream() {
    throw std::invalid_argument("No stderr stream");
}

void AuthProcess::destroy() {
    throw std::invalid_argument("Can't destroy");
}

ssize_t AuthProcess::read(int descriptor, std::uint8_t* buffer, size_t offset, size_t length) {
    if (length > SSIZE_MAX)
        length = SSIZE_MAX;
    ssize_t got;
    while ((got = ::read(descriptor, buffer + offset, length)) < 0 && errno == EINTR) {
    }
    return got < 0 ? -errno : got;
}

ssize_t AuthProcess::write(int descriptor, const std::uint8_t* buffer, size_t offset, size_t length) {
    if (length == 0)
        return 0;
    if (length > SSIZE_MAX)
        length = SSIZE_MAX;
    // send, where it can, so that a command that has gone is EPIPE here even in a process that does
    // not ignore the signal.
    ssize_t sent;
    while ((sent = ::send(descriptor, buffer + offset, length, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (sent < 0 && errno == ENOTSOCK) {
        while ((sent = ::write(descriptor, buffer + offset, length)) < 0 && errno == EINTR) {
        }
    }
    if (sent < 0)
        return -errno;
    return static_cast<size_t>(sent) == length ? sent : 0;
}

int AuthProcess::close(int descriptor) {
    if (descriptor < 0)
        return EINVAL;
    // On Linux the descriptor is gone even when close is interrupted; that is no failure.
    if (::close(descriptor) != 0 && errno != EINTR)
        return errno;
    return 0;
}

} // namespace install::utils
