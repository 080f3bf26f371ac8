#include "platform/auth/SocketCommand.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::auth {

namespace {

void report(int channel, int error) {
    while (::write(channel, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void becomeCommand(char* const* argv, int socketEnd, int channel) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // dup2 onto itself would keep CLOEXEC and lose the socket at exec.
    int socket = socketEnd;
    if (socket <= STDOUT_FILENO)
        socket = ::fcntl(socket, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (socket < 0 || ::dup2(socket, STDIN_FILENO) < 0 || ::dup2(socket, STDOUT_FILENO) < 0) {
        report(channel, errno);
        ::_exit(127);
    }
    // Whatever else this process holds (the other end of the pair above all) must not reach the
    // command, or the end of the stream would never come.
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(argv[0], argv);
    report(channel, errno);
    ::_exit(127);
}

} // namespace

int SocketCommand::start(const std::vector<std::string>& command, int socketEnd) {
    if (command.empty() || command.front().empty())
        return EINVAL;
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& element : command)
        argv.push_back(const_cast<char*>(element.c_str()));
    argv.push_back(nullptr);

    // The grandchild writes the exec error here; the channel closes by itself when exec succeeds.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return errno;
    pid_t middle = ::fork();
    if (middle < 0) {
        int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return error;
    }
    if (middle == 0) {
        ::close(channel[0]);
        pid_t command = ::fork();
        if (command < 0) {
            report(channel[1], errno);
            ::_exit(127);
        }
        if (command > 0)
            ::_exit(0);
        becomeCommand(argv.data(), socketEnd, channel[1]);
    }
    ::close(channel[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(channel[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(channel[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        return error;
    // Nothing reported: the command is executing, unless the middle process died before it forked.
    bool middleDone = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return middleDone ? 0 : ECHILD;
}

int SocketCommand::startWithPair(const std::vector<std::string>& command, int& descriptor) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return errno;
    int error = start(command, pair[1]);
    ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        return error;
    }
    descriptor = pair[0];
    return 0;
}

} // namespace platform::auth
