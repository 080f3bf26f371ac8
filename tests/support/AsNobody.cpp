#include "support/AsNobody.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

bool runningAsRoot() { return ::geteuid() == 0; }

unsigned nobodyUid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

unsigned nobodyGid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : 65534;
}

bool asNobody(const std::function<bool()>& check, std::string* errorOutput) {
    int errPipe[2];
    if (::pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[1]);
        gid_t gid = nobodyGid();
        if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(nobodyUid()) != 0)
            ::_exit(3);
        bool answer = false;
        try {
            answer = check();
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(answer ? 0 : 1);
    }
    ::close(errPipe[1]);
    std::string collected;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0)
        collected.append(buffer, static_cast<size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (errorOutput)
        *errorOutput = collected;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("check as nobody could not run: " + collected);
    return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
