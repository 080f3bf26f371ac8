#include "install/utils/ChildProcess.h"

#include "install/utils/ChildSpawn.h"
#include "install/utils/IoError.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace install::utils {

namespace {

// Both ends close on exec, so no other child ever holds one and each pipe reports its end as soon
// as this child and this process are done with it.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw IoError(std::string("Cannot create pipe: ") + std::strerror(errno));
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        closeEnd(read);
        closeEnd(write);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    static void closeEnd(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int release(int& fd) {
        int kept = fd;
        fd = -1;
        return kept;
    }
};

int statusOf(int waitStatus) {
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

} // namespace

ChildProcess::ChildProcess(pid_t pid, int input, int output, int error)
    : pid_(pid), input_(input), output_(output), error_(error) {}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& command) {
    Pipe input, output, error;
    pid_t pid = spawnChild(command, ChildDescriptors{input.read, output.write, error.write});
    // The child's ends are closed here by the pipes going out of scope; ours are handed over.
    return std::unique_ptr<ChildProcess>(new ChildProcess(
        pid, input.release(input.write), output.release(output.read), error.release(error.read)));
}

std::unique_ptr<ChildProcess> ChildProcess::startWithoutStreams(const std::vector<std::string>& command) {
    pid_t pid = spawnChild(command);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, -1, -1, -1));
}

ChildProcess::~ChildProcess() {
    std::lock_guard guard(lock_);
    if (!status_) {
        int waitStatus = 0;
        if (::waitpid(pid_, &waitStatus, WNOHANG) == pid_)
            status_ = statusOf(waitStatus);
    }
}

int ChildProcess::waitFor() {
    {
        std::lock_guard guard(lock_);
        if (status_)
            return *status_;
    }
    // Wait without reaping, so the process id stays this child's while destroy may still use it.
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) == 0)
            break;
        if (errno == EINTR)
            continue;
        std::lock_guard guard(lock_);
        if (status_)
            return *status_; // another thread reaped it meanwhile
        throw IoError(std::string("Cannot wait for process: ") + std::strerror(errno));
    }
    std::lock_guard guard(lock_);
    if (!status_) {
        int waitStatus = 0;
        pid_t reaped;
        do
            reaped = ::waitpid(pid_, &waitStatus, 0);
        while (reaped < 0 && errno == EINTR);
        if (reaped != pid_)
            throw IoError(std::string("Cannot wait for process: ") + std::strerror(errno));
        status_ = statusOf(waitStatus);
    }
    return *status_;
}

void ChildProcess::destroy() {
    std::lock_guard guard(lock_);
    if (!status_)
        ::kill(pid_, SIGKILL);
}

} // namespace install::utils
