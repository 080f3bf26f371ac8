#include "platform/auth/TrampolineBackend.h"

#include "platform/auth/OwnExecutable.h"
#include "platform/auth/PkexecErrorOutput.h"
#include "platform/auth/TrampolineGrant.h"
#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::auth {

namespace {

// pkexec's exit status when the person dismissed its dialog.
constexpr int DISMISSED = 126;
// Its status when authorization was not obtained: refused, or never asked for at all.
constexpr int NOT_OBTAINED = 127;
// How pkexec says that the person was asked and did not authenticate.
constexpr const char* REFUSED = "Not authorized";

// Starts `pkexec trampoline` on the control socket, its error output on `errorOutput` when given;
// answers the process id, or -1 with the error number in `error`.
pid_t spawnOnControl(const std::string& pkexec, const std::string& trampoline, int control, int errorOutput,
                     int& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, control, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, control, STDOUT_FILENO);
    if (errorOutput >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);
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
    error = posix_spawn(&pid, pkexec.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// pkexec's words on one line, without the blank space around them.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (c == ' ' && (line.empty() || line.back() == ' '))
            continue;
        line += c;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// What pkexec's end before the trampoline was ready means. Status 127 covers both a person who did
// not authenticate and a machine where nobody can be asked (no polkit authority, no agent); only its
// words tell them apart.
OSStatus verdict(int status, const std::string& errorOutput, std::string& whyNotAsked) {
    if (status == DISMISSED)
        return errAuthorizationCanceled;
    std::string words = oneLine(errorOutput);
    if (status == NOT_OBTAINED && !words.empty() && words.find(REFUSED) == std::string::npos) {
        whyNotAsked = words;
        return errAuthorizationInteractionNotAllowed;
    }
    return errAuthorizationDenied;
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

OSStatus TrampolineBackend::acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant,
                                    std::string& whyNotAsked) {
    if (!interactionAllowed) {
        whyNotAsked = "asking was not allowed";
        return errAuthorizationInteractionNotAllowed;
    }
    int control[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0)
        return errAuthorizationInternal;
    PkexecErrorOutput errorOutput;
    int error = 0;
    pid_t pid = spawnOnControl(pkexecProgram_, trampolinePath_, control[1], errorOutput.childEnd(), error);
    // Only the trampoline may hold the other end, so that its end is seen as the end of the socket.
    ::close(control[1]);
    errorOutput.closeChildEnd();
    if (pid < 0) {
        ::close(control[0]);
        whyNotAsked = pkexecProgram_ + " cannot be started: " + std::strerror(error);
        return errAuthorizationInteractionNotAllowed;
    }
    // Blocks while the system's dialog is up.
    if (TrampolineProtocol::awaitReady(control[0])) {
        errorOutput.passOnFromNowOn();
        grant = std::make_unique<TrampolineGrant>(control[0], pid);
        return errAuthorizationSuccess;
    }
    ::close(control[0]);
    int status = exitStatusOf(pid);
    return verdict(status, errorOutput.collect(), whyNotAsked);
}

} // namespace platform::auth
