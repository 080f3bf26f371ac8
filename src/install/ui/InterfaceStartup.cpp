/*
 * Loads the resources first and only then queues the window-building task, so that task can count
 * on them.
 */
#include "install/ui/InterfaceStartup.h"

#include "install/ui/QtDisplay.h"
#include "install/utils/InstallerResources.h"

#include "platform/toolkit/Display.h"

#include <stdexcept>
#include <utility>

namespace install::ui {

InterfaceStartup::InterfaceStartup(std::function<void()> buildMainWindow)
    : buildMainWindow_(std::move(buildMainWindow)) {}

void InterfaceStartup::run() {
    utils::InstallerResources::loadAll();
    // The cast gives null both when there is no display and when it is of another kind; either one
    // throws.
    auto* display = dynamic_cast<QtDisplay*>(platform::toolkit::Display::getDefault());
    if (!display)
        throw std::logic_error("The interface has no display to build its window on");
    display->asyncExec(buildMainWindow_);
}

} // namespace install::ui
