#pragma once

namespace install::ui {

// The first task on the interface thread: loads the installer's resources (a missing one ends the
// process before any window exists) and queues the task that builds the main window.
class InterfaceStartup {
public:
    void run();
};

} // namespace install::ui
