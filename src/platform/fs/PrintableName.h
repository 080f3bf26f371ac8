#pragma once

#include <string>

namespace platform::fs {

// A name or path as it may stand in one line of a log: control characters as "\xNN", so that a name
// someone else chose can neither split the line nor pass for another one.
struct PrintableName {
    static std::string of(const std::string& name);
};

} // namespace platform::fs
