// The entry of the interface module: the same process entry as the executable's, over the module's
// own copy of the installer, so that the interface sets up its settings and paths as the executable
// does. The executable calls it only in interface mode.
#include "install/engine/HelperMain.h"
#include "install/ui/FatalErrorBox.h"
#include "install/ui/InstallerUI.h"
#include "install/utils/InstallerResources.h"
#include "launcher/LauncherMain.h"

extern "C" __attribute__((visibility("default"))) int vornInterfaceMain(int argc, char** argv) {
    return launcher::launcherMain(
        argc, argv,
        launcher::ModeEntries{
            [] { install::engine::helperMain(); },
            [](const std::vector<std::string>&) {
                // Before anything can fail to load, so that the user sees why the installer goes away.
                install::utils::InstallerResources::setFatalErrorHook(install::ui::FatalErrorBox::show);
                install::ui::InstallerUI::start();
            },
        });
}
