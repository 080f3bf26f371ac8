#include "launcher/RealModeEntries.h"

#include "install/engine/HelperMain.h"
#include "install/utils/ExecutablePath.h"
#include "launcher/InterfaceModule.h"

#include <cstdlib>

namespace launcher {

ModeEntries realModeEntries() {
    return ModeEntries{
        [] { install::engine::helperMain(); },
        [](const std::vector<std::string>& arguments) {
            const int status =
                InterfaceModule::run(InterfaceModule::pathFor(install::utils::getExecutablePath()), arguments);
            if (status != 0)
                std::exit(status);
        },
    };
}

} // namespace launcher
