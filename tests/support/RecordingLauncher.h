#pragma once

#include "install/utils/ProcessLauncher.h"

#include <string>
#include <vector>

namespace testsupport {

// A launcher that starts nothing: it records every command and answers a process that has already
// ended with the chosen exit status, or throws IoError as a launch that cannot start does.
class RecordingLauncher : public install::utils::ProcessLauncher {
public:
    std::unique_ptr<install::utils::Process> launch(const std::vector<std::string>& command) override;

    // Every command launched so far, in order; failed launches included.
    const std::vector<std::vector<std::string>>& commands() const { return commands_; }
    // The last command launched; empty when there was none.
    std::vector<std::string> lastCommand() const;

    // The exit status the processes of later launches answer (0 at first; -1 is "ended by a signal").
    void setExitStatus(int status) { exitStatus_ = status; }
    // Makes later launches throw IoError with this message (or stop doing so, when empty).
    void setLaunchError(const std::string& message) { launchError_ = message; }

private:
    std::vector<std::vector<std::string>> commands_;
    int exitStatus_ = 0;
    std::string launchError_;
};

} // namespace testsupport
