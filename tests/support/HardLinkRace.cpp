#include "support/HardLinkRace.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

// The child's whole life after the fork: nothing here may return to the test's code.
[[noreturn]] void attack(const Account& attacker, const std::string& target,
                         const std::vector<std::string>& names, const std::optional<std::string>& startWhen,
                         std::chrono::seconds limit, int stopRead, int outcomeWrite) {
    if (!becomeAccount(attacker))
        ::_exit(CANNOT_DROP);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto over = [&] { return stopAsked(stopRead) || std::chrono::steady_clock::now() >= deadline; };
    HardLinkRace::Outcome outcome;
    struct stat seen;
    outcome.started = !startWhen;
    while (!outcome.started && !over())
        outcome.started = ::lstat(startWhen->c_str(), &seen) == 0;
    while (outcome.started && !over()) {
        for (const std::string& name : names) {
            ::unlink(name.c_str());
            if (::link(target.c_str(), name.c_str()) == 0)
                ++outcome.links;
        }
    }
    // Only the names that still are the target's: whatever else stands there is not the attacker's.
    struct stat targetStatus, nameStatus;
    if (::stat(target.c_str(), &targetStatus) == 0)
        for (const std::string& name : names)
            if (::lstat(name.c_str(), &nameStatus) == 0 && nameStatus.st_ino == targetStatus.st_ino &&
                nameStatus.st_dev == targetStatus.st_dev)
                ::unlink(name.c_str());
    const bool reported = ::write(outcomeWrite, &outcome, sizeof outcome) == sizeof outcome;
    ::_exit(reported ? 0 : 1);
}

} // namespace

HardLinkRace::HardLinkRace(const Account& attacker, std::string target, std::vector<std::string> names,
                           std::optional<std::string> startWhen, std::chrono::seconds limit) {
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
        ::close(stopPipe[1]);
        ::close(outcomePipe[0]);
        attack(attacker, target, names, startWhen, limit, stopPipe[0], outcomePipe[1]);
    }
    ::close(stopPipe[0]);
    ::close(outcomePipe[1]);
    stopWrite_ = stopPipe[1];
    outcomeRead_ = outcomePipe[0];
}

HardLinkRace::~HardLinkRace() {
    if (pid_ > 0) {
        try {
            stop();
        } catch (...) {
            // Reaped all the same; the test that skipped stop() has failed already.
        }
    }
}

HardLinkRace::Outcome HardLinkRace::stop() {
    // The end of the pipe is the request: the child sees it however busy it is.
    ::close(stopWrite_);
    Outcome outcome;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&outcome);
    for (ssize_t n;
         got < sizeof outcome && (n = ::read(outcomeRead_, bytes + got, sizeof outcome - got)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(outcomeRead_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (got != sizeof outcome)
        throw std::runtime_error(WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP
                                     ? "the attacker could not drop its privileges"
                                     : "the attacker ended without its outcome");
    return outcome;
}

} // namespace testsupport
