#pragma once

#include <string>
#include <vector>

namespace launcher {

// The interface lives in a module of the bundle that only the interface mode loads: the helper is
// the same executable, and without the module it never maps the widget toolkit, which is most of
// what it would otherwise hold in memory while it unpacks.
class InterfaceModule {
public:
    // The function the module exports: the process entry over its own copy of the installer, given
    // the process's arguments; answers the exit status.
    static constexpr const char* ENTRY = "vornInterfaceMain";
    using Entry = int (*)(int argc, char** argv);

    // <bundle>/Contents/Frameworks/<module> for the executable at `executablePath`.
    static std::string pathFor(const std::string& executablePath);

    // Loads the module at `modulePath` and runs its entry with `arguments`; answers the entry's
    // status, or 255 with one line on the error output when the module cannot be loaded.
    static int run(const std::string& modulePath, const std::vector<std::string>& arguments);
};

} // namespace launcher
