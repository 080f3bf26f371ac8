#include "install/ui/WindowDefaultButton.h"

#include <QKeySequence>
#include <QShortcut>

namespace install::ui {

WindowDefaultButton& WindowDefaultButton::of(QWidget& window) {
    if (auto* existing = window.findChild<WindowDefaultButton*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new WindowDefaultButton(window);
}

WindowDefaultButton::WindowDefaultButton(QWidget& window)
    : QObject(&window), shortcut_(new QShortcut(&window)) {
    shortcut_->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    shortcut_->setContext(Qt::WindowShortcut);
    shortcut_->setEnabled(false);
    connect(shortcut_, &QShortcut::activated, this, &WindowDefaultButton::press);
}

void WindowDefaultButton::setButton(QPushButton* button) {
    if (button_ && button_ != button)
        button_->setDefault(false);
    button_ = button;
    if (button_)
        button_->setDefault(true);
    shortcut_->setEnabled(button_ != nullptr);
}

void WindowDefaultButton::press() {
    // As a default button does: a disabled or hidden one ignores Return. Otherwise Return is the
    // button's own click, so what its owner makes of a user's click (the wizard's double-click guard)
    // holds for Return too.
    if (button_ && button_->isEnabled() && button_->isVisible())
        button_->click();
}

} // namespace install::ui
