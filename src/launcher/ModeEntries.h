#pragma once

#include <functional>
#include <string>
#include <vector>

namespace launcher {

// The two roles of the one executable, reached through the mode choice. Tests put entries of their
// own here.
struct ModeEntries {
    // The helper that carries out the installation tasks.
    std::function<void()> helperMain;
    // The installer's interface, given every argument, argument 0 included.
    std::function<void(const std::vector<std::string>&)> startInterface;
};

} // namespace launcher
