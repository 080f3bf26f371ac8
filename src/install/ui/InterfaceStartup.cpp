#include "install/ui/InterfaceStartup.h"

#include "install/ui/InstallerUI.h"
#include "install/ui/QtDisplay.h"
#include "install/utils/InstallerResources.h"

#include "platform/toolkit/Display.h"

#include <stdexcept>

namespace install::ui {

void InterfaceStartup::run() {
    utils::InstallerResources::loadAll();
    auto* display = dynamic_cast<QtDisplay*>(platform::toolkit::Display::getDefault());
    if (!display)
        throw std::logic_error("The interface has no display to build its window on");
    display->asyncExec([] { InstallerUI().run(); });
}

} // namespace install::ui
