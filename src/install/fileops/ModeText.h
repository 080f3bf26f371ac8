#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace install::fileops {

// A mode as chmod takes it in octal: "777", "0644". None for anything else.
struct ModeText {
    static std::optional<mode_t> parse(const std::string& mode);
};

} // namespace install::fileops
