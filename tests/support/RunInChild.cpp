#include "support/RunInChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace testsupport {

namespace {

// Files rather than pipes, so a child that writes much never blocks on a parent that only reads once
// it has ended.
int anonymousFile() {
    char pattern[] = "/tmp/vorn-child-XXXXXX";
    int fd = ::mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    ::unlink(pattern);
    return fd;
}

std::string readAll(int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

} // namespace

ChildOutcome runInChild(const std::function<void()>& body) {
    int out = anonymousFile();
    int err = anonymousFile();
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        int status = 0;
        try {
            body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "uncaught: %s\n", error.what());
            status = 4;
        } catch (...) {
            status = 4;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildOutcome outcome;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = readAll(out);
    outcome.errorOutput = readAll(err);
    return outcome;
}

} // namespace testsupport
