#pragma once

#include <Qt>

class QAction;
class QMenuBar;
class QString;

namespace install::ui {

class FrameWindow;

// The menu bar every window carries, built the same way for the main window and the About window.
class MenuBarBuilder {
public:
    // A new menu bar for `window`: the application menu, then File, Edit and Window. The Window menu's
    // check item is titled with the main window's title, which must exist, and is checked on the main
    // window's bar only (`forAbout` false).
    static QMenuBar* build(FrameWindow& window, bool forAbout);

    // A new disabled item `title` whose accelerator is `key` with the menu-shortcut modifier.
    static QAction* editMenuItem(const QString& title, Qt::Key key);
};

} // namespace install::ui
