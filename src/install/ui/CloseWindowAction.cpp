/*
 * Turns a trigger, from the menu or the shortcut, into a close request to the window.
 */
#include "install/ui/CloseWindowAction.h"

#include <QWidget>

namespace install::ui {

CloseWindowAction::CloseWindowAction(QWidget& window, QObject* parent)
    : QAction(QString::fromLatin1(TITLE), parent), window_(&window) {
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    setMenuRole(QAction::NoRole);
    connect(this, &QAction::triggered, this, &CloseWindowAction::perform);
}

void CloseWindowAction::perform() {
    // The QPointer is null once the window is destroyed, so a late trigger does nothing.
    if (window_)
        window_->close();
}

} // namespace install::ui
