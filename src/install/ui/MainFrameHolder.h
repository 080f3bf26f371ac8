#pragma once

namespace install::ui {

class FrameWindow;

// The main window, once the start-up has made it. Kept apart from the start-up so that the menus and
// the About window, which the main window itself is built from, can find it without depending on it.
class MainFrameHolder {
public:
    // None until the main window exists; it lives as long as the process.
    static FrameWindow* get();
    static void set(FrameWindow* window);
};

} // namespace install::ui
