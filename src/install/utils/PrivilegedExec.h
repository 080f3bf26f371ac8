#pragma once

#include "install/utils/AuthProcess.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace install::utils {

// Administrator rights for this process, asked for once, and commands started with them over one
// two-way pipe. The authorization is process-wide: once granted it holds until the process ends.
// authenticate runs on the interface thread before the worker that calls exec starts.
class PrivilegedExec {
public:
    // Yes when the process holds the right, showing the system's dialog if need be (never again after
    // a success; again after a refusal or a cancelled dialog).
    static bool authenticate();
    // After an authenticate that answered no: why nobody could be asked at all (no way of asking on
    // this machine), or none when the person was asked and refused or cancelled.
    static std::optional<std::string> whyNotAsked();

    // Starts the command (the program's path first, then its arguments) with administrator rights:
    // its process, or none when authorization is refused or the start fails.
    static std::unique_ptr<AuthProcess> exec(const std::vector<std::string>& command);

    static bool authenticateImpl();
    // Starts the command, asking for the right first when it is not held yet, and stores the one
    // descriptor of its pipe in both elements of `descriptors`; on no they are left untouched.
    static bool execImpl(const std::vector<std::string>& command, std::array<int, 2>& descriptors);
};

} // namespace install::utils
