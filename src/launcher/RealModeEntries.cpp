#include "launcher/RealModeEntries.h"

#include "install/engine/HelperMain.h"
#include "install/ui/FatalErrorBox.h"
#include "install/ui/InstallerUI.h"
#include "install/utils/InstallerResources.h"

namespace launcher {

ModeEntries realModeEntries() {
    return ModeEntries{
        [] { install::engine::helperMain(); },
        [](const std::vector<std::string>&) {
            // Before anything can fail to load, so that the user sees why the installer goes away.
            install::utils::InstallerResources::setFatalErrorHook(install::ui::FatalErrorBox::show);
            install::ui::InstallerUI::start();
        },
    };
}

} // namespace launcher
