#include "support/AttackerChild.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int CANNOT_DROP = 3;

bool stopAsked(int stopRead) {
    pollfd entry{stopRead, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

AttackerChild::AttackerChild(const Account& attacker, Attack attack) {
    int stopPipe[2], outcomePipe[2];
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe2(outcomePipe, O_CLOEXEC) != 0) {
        ::close(stopPipe[0]);
        ::close(stopPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child's whole life after the fork.
        ::close(stopPipe[1]);
        ::close(outcomePipe[0]);
        if (!becomeAccount(attacker))
            ::_exit(CANNOT_DROP);
        const int stopRead = stopPipe[0];
        const std::string outcome = attack([stopRead] { return stopAsked(stopRead); });
        ::_exit(writeAll(outcomePipe[1], outcome) ? 0 : 1);
    }
    ::close(stopPipe[0]);
    ::close(outcomePipe[1]);
    stopWrite_ = stopPipe[1];
    outcomeRead_ = outcomePipe[0];
}

AttackerChild::~AttackerChild() {
    if (pid_ > 0) {
        try {
            stop(0);
        } catch (...) {
            // Reaped all the same; the test that skipped stop() has failed already.
        }
    }
}

std::string AttackerChild::stop(std::size_t size) {
    // The end of the pipe is the request: the child sees it however busy it is.
    ::close(stopWrite_);
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = ::read(outcomeRead_, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(outcomeRead_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (bytes.size() != size)
        throw std::runtime_error(WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP
                                     ? "the attacker could not drop its privileges"
                                     : "the attacker ended without its outcome");
    return bytes;
}

} // namespace testsupport
