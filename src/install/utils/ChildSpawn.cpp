#include "install/utils/ChildSpawn.h"

#include "install/utils/IoError.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace install::utils {

namespace {

// Owns what posix_spawn needs, so that every way out releases it.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
        for (int fd : moved_)
            ::close(fd);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // A descriptor that is itself 0, 1 or 2 could be overwritten by an earlier dup2 of the child
    // before its own turn comes, so such a one is first copied above the standard three.
    void connect(int fd, int target, int nullFlags) {
        if (fd < 0) {
            ::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", nullFlags, 0);
            return;
        }
        if (fd <= STDERR_FILENO) {
            int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (copy < 0)
                throw IoError(std::string("Cannot copy descriptor: ") + std::strerror(errno));
            moved_.push_back(copy);
            fd = copy;
        }
        ::posix_spawn_file_actions_adddup2(&actions_, fd, target);
    }

    // The child starts with no blocked signal and with SIGPIPE at its default, whatever this
    // process has set for itself: tools expect to die quietly on a closed pipe.
    void resetSignals() {
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    std::vector<int> moved_;
};

} // namespace

pid_t spawnChild(const std::vector<std::string>& command, const ChildDescriptors& descriptors) {
    if (command.empty())
        throw IoError("Cannot run an empty command");
    SpawnSetup setup;
    setup.connect(descriptors.input, STDIN_FILENO, O_RDONLY);
    setup.connect(descriptors.output, STDOUT_FILENO, O_WRONLY);
    setup.connect(descriptors.error, STDERR_FILENO, O_WRONLY);
    setup.resetSignals();

    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // glibc's posix_spawn waits until the child has executed the program and answers the exec's
    // error itself, so a missing or unexecutable program fails here rather than as status 127.
    pid_t pid = -1;
    int error = ::posix_spawn(&pid, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
    if (error != 0)
        throw IoError("Cannot run program \"" + command[0] + "\": " + std::strerror(error));
    return pid;
}

} // namespace install::utils
