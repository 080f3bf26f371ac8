#pragma once

// Debian's openbox on a test's own X server, as a user's desktop has a window manager: it frames,
// places and focuses windows, and hands the focus back when a window closes. It goes away with the
// object.

#include "DesktopDriver.h"
#include "support/EndChild.h"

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

class WindowManager {
public:
    static constexpr const char* PROGRAM = "/usr/bin/openbox";

    // Starts the window manager on `display`, the display this process's own X clients (xdotool)
    // use too, and waits until it manages the screen.
    explicit WindowManager(const std::string& display) {
        if (::access(PROGRAM, X_OK) != 0)
            throw std::runtime_error(std::string(PROGRAM) +
                                     " is missing: the window manager comes from Debian's openbox package "
                                     "(scripts/bootstrap installs it)");
        // Debian's own configuration, not whatever the user running the tests has made of theirs.
        std::vector<std::string> args = {PROGRAM, "--config-file", "/etc/xdg/openbox/rc.xml", "--sm-disable"};
        std::vector<std::string> environment = {"DISPLAY=" + display};
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "DISPLAY=", 8) != 0)
                environment.push_back(*entry);
        const int spawned = ::posix_spawn(&pid_, PROGRAM, nullptr, nullptr, pointers(args).data(),
                                          pointers(environment).data());
        if (spawned != 0)
            throw std::runtime_error(std::string("cannot start openbox: ") + std::strerror(spawned));
        // A window manager that follows the desktop conventions names the current desktop once it has
        // taken the screen over.
        const bool managing = DesktopDriver::waitUntil(
            [this] { return !running() || DesktopDriver::xdotool({"get_desktop"}).has_value(); }, 60);
        if (!managing || pid_ <= 0) {
            stop();
            throw std::runtime_error("openbox did not take over the screen " + display);
        }
    }
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& text : strings)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    }

    // Whether the window manager still runs; reaps it when it has ended.
    bool running() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }

    void stop() { endChild(pid_); }

    pid_t pid_ = -1;
};

} // namespace testsupport
