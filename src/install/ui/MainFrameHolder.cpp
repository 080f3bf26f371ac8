#include "install/ui/MainFrameHolder.h"

namespace install::ui {

namespace {

// Set and read on the interface thread only.
FrameWindow* mainFrame = nullptr;

} // namespace

FrameWindow* MainFrameHolder::get() {
    return mainFrame;
}

void MainFrameHolder::set(FrameWindow* window) {
    mainFrame = window;
}

} // namespace install::ui
