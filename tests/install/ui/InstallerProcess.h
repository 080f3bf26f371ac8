#pragma once

// The installer's bundle executable started as a user starts it, on a given X display, with a home
// folder of the test's own and its output collected in a file.

#include "support/SpawnLogged.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class InstallerProcess {
public:
    InstallerProcess(const std::string& executable, const std::string& display, const std::string& home,
                     const std::string& runtimeFolder, std::string logPath)
        : logPath_(std::move(logPath)) {
        // A plain X session: no desktop whose platform theme would bring other dialogs.
        const std::vector<std::string> dropped = {"DISPLAY=",
                                                  "WAYLAND_DISPLAY=",
                                                  "QT_QPA_PLATFORM=",
                                                  "QT_QPA_PLATFORMTHEME=",
                                                  "XDG_CURRENT_DESKTOP=",
                                                  "DESKTOP_SESSION=",
                                                  "HOME=",
                                                  "XDG_RUNTIME_DIR=",
                                                  "SESSION_MANAGER=",
                                                  "VORN_DOUBLE_CLICK_INTERVAL_MS="};
        for (char** entry = environ; *entry; ++entry) {
            std::string variable = *entry;
            bool drop = false;
            for (const auto& prefix : dropped)
                drop = drop || variable.rfind(prefix, 0) == 0;
            if (!drop)
                environment_.push_back(variable);
        }
        environment_.push_back("DISPLAY=" + display);
        environment_.push_back("QT_QPA_PLATFORM=xcb");
        environment_.push_back("HOME=" + home);
        environment_.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
        // The test seam of the wizard's double-click guard: the driver's clicks follow each other
        // faster than a user's, and each is meant for the page it lands on.
        environment_.push_back("VORN_DOUBLE_CLICK_INTERVAL_MS=0");

        pid_ = testsupport::spawnLogged(executable, environment_, logPath_);
    }
    ~InstallerProcess() {
        if (!status_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    InstallerProcess(const InstallerProcess&) = delete;
    InstallerProcess& operator=(const InstallerProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Whether the process still runs; reaps it when it has ended.
    bool running() {
        if (status_)
            return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1 - WTERMSIG(status);
        return false;
    }

    // The exit status once the process has ended within `seconds`, a signal as -1 - its number;
    // none while it still runs.
    std::optional<int> waitForExit(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return status_;
    }

    // Everything the process has written to its standard output and error output so far.
    std::string output() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string logPath_;
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace testsupport
