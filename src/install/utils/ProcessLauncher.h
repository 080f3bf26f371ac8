#pragma once

#include "install/utils/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace install::utils {

// Starts a command given as an argument vector; element 0 is the program.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Throws IoError when the command cannot be started.
    virtual std::unique_ptr<Process> launch(const std::vector<std::string>& command) = 0;
};

} // namespace install::utils
