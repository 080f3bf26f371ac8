#pragma once

#include <functional>

namespace install::ui {

// The first task on the interface thread: loads the installer's resources (a missing one ends the
// process before any window exists) and queues the task that builds the main window. That task is
// handed in, so that the start-up knows nothing of the window it leads to.
class InterfaceStartup {
public:
    explicit InterfaceStartup(std::function<void()> buildMainWindow);

    void run();

private:
    std::function<void()> buildMainWindow_;
};

} // namespace install::ui
