#include "platform/auth/SocketCommand.h"

#include "platform/auth/CommandSocketPair.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::auth {

namespace {

// What the new process becomes: the program its path names, in our environment, or one already open.
struct Image {
    char* const* argv;
    char* const* envp; // null for ours
    int executable;    // -1 to execute argv[0] by path
};

std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& each : strings)
        pointers.push_back(const_cast<char*>(each.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void report(int channel, int error) {
    while (::write(channel, &error, sizeof error) < 0 && errno == EINTR) {
    }
}

// The standard descriptors are about to be overwritten; one of them would take the descriptor along.
// dup2 onto itself would keep CLOEXEC and lose it at exec, so it moves above them instead.
int aboveStandard(int descriptor) {
    return descriptor > STDERR_FILENO ? descriptor : ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

bool isScript(int executable) {
    char head[2];
    return ::pread(executable, head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void becomeCommand(const Image& image, int socketEnd, int channel) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    int executable = image.executable < 0 ? -1 : aboveStandard(image.executable);
    int socket = aboveStandard(socketEnd);
    if (socket < 0 || (image.executable >= 0 && executable < 0) || ::dup2(socket, STDIN_FILENO) < 0 ||
        ::dup2(socket, STDOUT_FILENO) < 0) {
        report(channel, errno);
        ::_exit(127);
    }
    // Whatever else this process holds (the other end of the pair above all) must not reach the
    // command, or the end of the stream would never come.
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    if (executable < 0) {
        ::execv(image.argv[0], image.argv);
    } else if (!isScript(executable) || ::fcntl(executable, F_SETFD, 0) == 0) {
        // A script's interpreter reads it through /dev/fd, so its descriptor has to outlive the
        // exec; any other program would only inherit a stray copy.
        ::execveat(executable, "", image.argv, image.envp, AT_EMPTY_PATH);
    }
    report(channel, errno);
    ::_exit(127);
}

int launch(const Image& image, int socketEnd) {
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
        becomeCommand(image, socketEnd, channel[1]);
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

} // namespace

int SocketCommand::start(const std::vector<std::string>& command, int socketEnd) {
    if (command.empty() || command.front().empty())
        return EINVAL;
    std::vector<char*> argv = pointersTo(command);
    return launch(Image{argv.data(), nullptr, -1}, socketEnd);
}

int SocketCommand::startOpened(int executable, const std::vector<std::string>& command,
                               const std::vector<std::string>& environment, int socketEnd) {
    if (executable < 0)
        return EBADF;
    if (command.empty())
        return EINVAL;
    std::vector<char*> argv = pointersTo(command);
    std::vector<char*> envp = pointersTo(environment);
    return launch(Image{argv.data(), envp.data(), executable}, socketEnd);
}

int SocketCommand::startWithPair(const std::vector<std::string>& command, int& descriptor) {
    return CommandSocketPair::open([&](int commandEnd) { return start(command, commandEnd); }, descriptor);
}

} // namespace platform::auth
