#pragma once

// The installer's bundle executable started as a user starts it: with no arguments, under this
// process's environment with the variables the test names changed, in a working folder of the test's
// choosing, and with its standard output and error output collected in a file.

#include "support/PollUntil.h"
#include "support/SpawnLogged.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
    bool exited = false;
    int status = -1;
    int signal = 0;
    bool coreDumped = false;
};

class InstallerProcess {
public:
    // A value sets the variable, none removes it.
    using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

    // `workingFolder` none: this process's.
    InstallerProcess(const std::string& executable, const EnvironmentChanges& changes,
                     const std::optional<std::string>& workingFolder, std::string logPath)
        : logPath_(std::move(logPath)) {
        for (char** entry = environ; *entry; ++entry) {
            std::string variable = *entry;
            if (!changes.count(variable.substr(0, variable.find('='))))
                environment_.push_back(variable);
        }
        for (const auto& [name, value] : changes)
            if (value)
                environment_.push_back(name + "=" + *value);

        pid_ = testsupport::spawnLogged(executable, environment_, logPath_, workingFolder);
    }
    ~InstallerProcess() {
        if (!end_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap(0);
        }
    }
    InstallerProcess(const InstallerProcess&) = delete;
    InstallerProcess& operator=(const InstallerProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Whether the process still runs; reaps it when it has ended.
    bool running() { return !reap(WNOHANG); }

    // How the process ended, once it has within `seconds`; none while it still runs.
    std::optional<ChildEnd> waitForEnd(int seconds) {
        pollUntil([&] { return reap(WNOHANG); }, std::chrono::seconds(seconds), POLL_PAUSE);
        return end_;
    }

    // The exit status once the process has ended within `seconds`, a signal as -1 - its number;
    // none while it still runs.
    std::optional<int> waitForExit(int seconds) {
        std::optional<ChildEnd> end = waitForEnd(seconds);
        if (!end)
            return std::nullopt;
        return end->exited ? end->status : -1 - end->signal;
    }

    // True once the interface's thread (the process's main thread) sleeps in the event loop's poll
    // with nothing pending, within `seconds`; false when the process ends or the time runs out first.
    // Start-up runs as tasks posted to that loop, one queuing the next, so the loop never sleeps
    // before the main window has been built and shown. The toolkit's loop is glib's here, which polls
    // with poll(2); with nothing pending it passes a timeout other than 0.
    bool waitUntilIdle(int seconds) {
        bool idle = false;
        pollUntil(
            [&] {
                if (reap(WNOHANG))
                    return true;
                std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
                long number = -1;
                std::string fds, count, timeout;
                idle =
                    file >> number >> fds >> count >> timeout && number == POLL_SYSCALL && timeout != "0x0";
                return idle;
            },
            std::chrono::seconds(seconds), POLL_PAUSE);
        return idle;
    }

    // Sends a signal and waits until the process has ended.
    ChildEnd endWith(int signal) {
        if (!end_) {
            ::kill(pid_, signal);
            reap(0);
        }
        return *end_;
    }

    // Everything the process has written to its standard output and error output so far.
    std::string output() const {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static constexpr std::chrono::milliseconds POLL_PAUSE{20};
#ifdef SYS_poll
    static constexpr long POLL_SYSCALL = SYS_poll;
#else
    static constexpr long POLL_SYSCALL = -1; // glib polls with ppoll(2) there, which this does not read
#endif

    // True once the process has ended and been reaped, by this call or an earlier one.
    bool reap(int options) {
        if (end_)
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, options) != pid_)
            return false;
        ChildEnd end;
        end.exited = WIFEXITED(status);
        end.status = end.exited ? WEXITSTATUS(status) : -1;
        end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        end.coreDumped = WIFSIGNALED(status) && WCOREDUMP(status);
        end_ = end;
        return true;
    }

    std::string logPath_;
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
    std::optional<ChildEnd> end_;
};

} // namespace testsupport
