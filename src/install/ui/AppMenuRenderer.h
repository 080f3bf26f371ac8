#pragma once

#include "platform/appkit/NSMenu.h"

#include <QKeySequence>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace install::ui {

// Draws the application menu of the main menu's item 0 as the first menu of a window's menu bar,
// titled with the application's name. Its actions follow the items: each enabled state as the item
// has it, and choosing one performs the item, so About and Preferences go through the run time to
// whatever target the item has.
class AppMenuRenderer {
public:
    // The new first menu of `bar`; none when the application has no main menu yet.
    static QMenu* render(QMenuBar& bar);

    // The Qt form of an item's key equivalent; Command is the menu-shortcut modifier.
    static QKeySequence shortcutOf(const platform::appkit::NSMenuItem& item);

private:
    static void mirror(QMenu& menu, const std::shared_ptr<platform::appkit::NSMenu>& model);
    static void addAction(QMenu& menu, const std::shared_ptr<platform::appkit::NSMenuItem>& item);
};

} // namespace install::ui
