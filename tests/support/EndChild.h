#pragma once

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>

namespace testsupport {

// Ends a server a test started (Xvfb, a window manager) and reaps it; `pid` is -1 afterwards, and a
// second call does nothing.
inline void endChild(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

} // namespace testsupport
