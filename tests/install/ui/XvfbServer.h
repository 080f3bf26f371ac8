/*
 * The constructor spawns the server, blocks until it has reported its display number through a
 * pipe, and only then fills in the name that display() returns. The process id links start and
 * end: stop() hands it to endChild, from the destructor or from a constructor that received no
 * number.
 */
#pragma once

// An X server of a test's own, on a display number the server picks among the free ones, so that
// tests running side by side never share a screen. It goes away with the object.

#include "support/EndChild.h"
#include "support/ReadWithin.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class XvfbServer {
public:
    static constexpr int SCREEN_WIDTH = 1280;
    static constexpr int SCREEN_HEIGHT = 1024;

    static constexpr const char* PROGRAM = "/usr/bin/Xvfb";

    XvfbServer() {
        if (::access(PROGRAM, X_OK) != 0)
            throw std::runtime_error(std::string(PROGRAM) +
                                     " is missing: the X server comes from Debian's xvfb package "
                                     "(scripts/bootstrap installs it)");
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        // The child inherits the pipe's writing end under the same number, so that number can be
        // passed as text.
        const std::string displayFd = std::to_string(fds[1]);
        // Gives "1280x1024x24": width, height and colour depth.
        const std::string screen = std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
        std::vector<std::string> args = {PROGRAM, "-displayfd", displayFd, "-screen", "0",
                                         screen,  "-nolisten",  "tcp",     "-noreset"};
        // These pointers lead into the strings of `args`, which must stay unchanged until the
        // spawn; the null entry ends the list.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent's writing end is closed by now, so a server that exits early can show up as
        // the end of the stream below.
        if (spawned != 0) {
            ::close(fds[0]);
            // posix_spawn returns its error number instead of setting errno.
            throw std::runtime_error(std::string("cannot start Xvfb: ") + std::strerror(spawned));
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        // The time limit starts afresh for each byte.
        while (readableWithin(fds[0], 60000) && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            // No destructor runs for an object whose constructor throws, so the child is ended
            // here.
            stop();
            throw std::runtime_error("Xvfb did not start");
        }
        display_ = ":" + number;
    }
    ~XvfbServer() { stop(); }
    // A copy would end the same child a second time.
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

private:
    void stop() { endChild(pid_); }

    pid_t pid_ = -1;
    std::string display_;
};

} // namespace testsupport
