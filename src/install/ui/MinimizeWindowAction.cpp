/*
 * Leads both the menu item and its shortcut to perform(), which checks the window's state at each
 * trigger.
 */
#include "install/ui/MinimizeWindowAction.h"

#include <QWidget>

namespace install::ui {

MinimizeWindowAction::MinimizeWindowAction(QWidget& window, QObject* parent)
    : QAction(QString::fromLatin1(TITLE), parent), window_(&window) {
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    setMenuRole(QAction::NoRole);
    connect(this, &QAction::triggered, this, &MinimizeWindowAction::perform);
}

void MinimizeWindowAction::perform() {
    // The pointer is null once the window is deleted, and the handle is null until a native window
    // exists.
    if (window_ && window_->windowHandle() && window_->isActiveWindow())
        window_->showMinimized();
}

} // namespace install::ui
