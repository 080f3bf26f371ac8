#include "support/KernelSetting.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

constexpr int LIFELINE = 3;
constexpr int TURN = 4;

// Where the processes changing one setting wait for their turn: /run is the machine's own, where
// "/tmp" may be a test's private one.
std::string lockPath(const std::string& name) {
    std::string file = "vorn-test-kernel-";
    for (char c : name)
        file += c == '/' ? '.' : c;
    return "/run/lock/" + file + ".lock";
}

bool readValue(const std::string& path, std::string& value) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[256];
    ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    if (n < 0)
        return false;
    value.assign(text, static_cast<std::size_t>(n));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
        value.pop_back();
    return true;
}

bool writeValue(const char* path, const char* value, std::size_t length) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, value, length) == static_cast<ssize_t>(length);
    return ::close(fd) == 0 && written;
}

// The guardian's whole life after the fork: only calls that are safe in the child of a process with
// threads.
[[noreturn]] void guard(int lifeline, int turn, const char* path, const char* old, std::size_t length) {
    ::setsid();
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGTERM, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGQUIT, SIG_IGN);
    // Holding nobody else's pipes open: another child waiting for one of them to close must not wait
    // for the guardian. The lock's descriptor goes out of the way first, in case it is the lifeline's
    // new number.
    const int movedTurn = ::fcntl(turn, F_DUPFD, TURN + 1);
    ::dup2(lifeline, LIFELINE);
    ::dup2(movedTurn, TURN);
    ::close_range(TURN + 1, ~0U, 0);
    // Nothing is ever written: the read ends when the last writing end is closed.
    for (char byte;;) {
        ssize_t n = ::read(LIFELINE, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    ::_exit(writeValue(path, old, length) ? 0 : 1);
}

} // namespace

KernelSetting::KernelSetting(const std::string& name, const std::string& value) {
    const std::string path = "/proc/sys/" + name;
    const std::string turnPath = lockPath(name);
    const int turn = ::open(turnPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (turn < 0 || ::flock(turn, LOCK_EX) != 0) {
        error_ = "cannot take " + turnPath + ": " + std::strerror(errno);
        if (turn >= 0)
            ::close(turn);
        return;
    }
    // From here on the guardian shares the lock, and lets it go only once it has put the value back.
    struct TurnHeld {
        int fd;
        ~TurnHeld() { ::close(fd); }
    } held{turn};
    std::string old;
    if (!readValue(path, old)) {
        error_ = "cannot read " + path + ": " + std::strerror(errno);
        return;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe failed: ") + std::strerror(errno);
        return;
    }
    // Made before the fork: the child must not allocate.
    const std::string restored = old + "\n";
    guardian_ = ::fork();
    if (guardian_ < 0) {
        error_ = std::string("fork failed: ") + std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return;
    }
    if (guardian_ == 0) {
        ::close(pipeFds[1]);
        guard(pipeFds[0], turn, path.c_str(), restored.c_str(), restored.size());
    }
    ::close(pipeFds[0]);
    lifeline_ = pipeFds[1];
    const std::string wanted = value + "\n";
    std::string now;
    if (!writeValue(path.c_str(), wanted.c_str(), wanted.size()))
        error_ = "cannot write " + path + ": " + std::strerror(errno);
    else if (!readValue(path, now) || now != value)
        error_ = path + " reads \"" + now + "\" after \"" + value + "\" was written";
    else
        changed_ = true;
}

KernelSetting::~KernelSetting() {
    if (lifeline_ >= 0)
        ::close(lifeline_);
    if (guardian_ > 0) {
        int status = 0;
        while (::waitpid(guardian_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace testsupport
