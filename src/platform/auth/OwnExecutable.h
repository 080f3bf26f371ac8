#pragma once

#include <optional>
#include <string>

namespace platform::auth {

// Where the running program's file lies, as the kernel knows it (links resolved).
struct OwnExecutable {
    static std::optional<std::string> path();
    // The folder of `path`.
    static std::optional<std::string> folder();
};

} // namespace platform::auth
