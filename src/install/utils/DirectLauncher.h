#pragma once

#include "install/utils/ProcessLauncher.h"

namespace install::utils {

// Starts a command as an ordinary child of this process, without a shell, with this process's
// working folder and rights. The child's input is empty and its output and error output are
// discarded, so nothing a tool prints reaches the user or the helper's records; the streams of the
// process it answers are closed.
class DirectLauncher : public ProcessLauncher {
public:
    std::unique_ptr<Process> launch(const std::vector<std::string>& command) override;
};

// The one instance for the life of the process.
DirectLauncher& directLauncher();

} // namespace install::utils
