#pragma once

#include "install/utils/FdStreams.h"
#include "install/utils/Process.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace install::utils {

// A plain child process of this one. `start` connects the child's standard input, output and error
// output to three pipes; `startWithoutStreams` gives it an empty input and discards its output, and
// its three streams are closed (using one throws IoError).
class ChildProcess : public Process {
public:
    // Throws IoError when the command cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command);
    static std::unique_ptr<ChildProcess> startWithoutStreams(const std::vector<std::string>& command);

    // A child still running when its handle goes keeps running; one that has ended is reaped.
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Its exit status, -1 when a signal ended it; later calls answer the same. Throws IoError when
    // the child cannot be waited for.
    int waitFor() override;
    InputStream& getInputStream() override { return output_; }
    OutputStream& getOutputStream() override { return input_; }
    InputStream& getErrorStream() override { return error_; }
    // Kills the child (SIGKILL) unless it has already been reaped.
    void destroy() override;

    pid_t pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int input, int output, int error);

    const pid_t pid_;
    FdOutputStream input_;
    FdInputStream output_;
    FdInputStream error_;
    // Guards the reaping against a concurrent destroy, so that a kill never reaches a process id that
    // has been handed to someone else.
    std::mutex lock_;
    std::optional<int> status_;
};

} // namespace install::utils
