#include "platform/auth/TrampolineBackend.h"

#include "platform/auth/OwnExecutable.h"
#include "platform/auth/TrampolineGrant.h"
#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::auth {

namespace {

// Starts `pkexec trampoline` on the control socket; answers the process id, or -1.
pid_t spawnOnControl(const std::string& pkexec, const std::string& trampoline, int control) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, control, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, control, STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    char* argv[] = {const_cast<char*>(pkexec.c_str()), const_cast<char*>(trampoline.c_str()), nullptr};
    pid_t pid = -1;
    int error = posix_spawn(&pid, pkexec.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TrampolineBackend::TrampolineBackend(std::string pkexecProgram, std::string trampolinePath)
    : pkexecProgram_(std::move(pkexecProgram)), trampolinePath_(std::move(trampolinePath)) {}

std::string TrampolineBackend::besideSelf() {
    return OwnExecutable::folder().value_or(".") + "/" + TRAMPOLINE_NAME;
}

OSStatus TrampolineBackend::acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant) {
    if (!interactionAllowed)
        return errAuthorizationInteractionNotAllowed;
    int control[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0)
        return errAuthorizationInternal;
    pid_t pid = spawnOnControl(pkexecProgram_, trampolinePath_, control[1]);
    // Only the trampoline may hold the other end, so that its end is seen as the end of the socket.
    ::close(control[1]);
    if (pid < 0) {
        ::close(control[0]);
        return errAuthorizationInternal;
    }
    // Blocks while the system's dialog is up.
    if (TrampolineProtocol::awaitReady(control[0])) {
        grant = std::make_unique<TrampolineGrant>(control[0], pid);
        return errAuthorizationSuccess;
    }
    ::close(control[0]);
    return exitStatusOf(pid) == 126 ? errAuthorizationCanceled : errAuthorizationDenied;
}

} // namespace platform::auth
