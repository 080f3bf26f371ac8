#include "launcher/RealModeEntries.h"

#include "install/engine/HelperMain.h"
#include "install/utils/ErrorTrace.h"

#include <cstdlib>

namespace launcher {

namespace {
[[noreturn]] void notBuiltYet(const char* mode) {
    install::utils::writeErrorLine(std::string(mode) + " mode is not built yet.");
    std::exit(255);
}
} // namespace

ModeEntries realModeEntries() {
    return ModeEntries{
        [] { install::engine::helperMain(); },
        [](const std::vector<std::string>&) { notBuiltYet("Interface"); },
    };
}

} // namespace launcher
