#pragma once

#include <optional>
#include <string>

namespace install::engine {

// The processor architecture name the system reports: the machine field of uname ("x86_64", "ppc",
// "ppc64", ...). The plan reaches it only through here, so that tests can play any machine.
class ProcessorArchitecture {
public:
    // None when the system reports no name: uname fails or leaves its machine field empty.
    static std::optional<std::string> name();

    // The machine counts as PowerPC when it reports no name, or one that begins with "ppc" (compared
    // case-sensitively).
    static bool countsAsPowerPc();

    // Makes name() answer `reported` for the whole process (none: the system reports no name), until
    // clearOverride gives back the system's answer.
    static void setOverride(std::optional<std::string> reported);
    static void clearOverride();
};

} // namespace install::engine
