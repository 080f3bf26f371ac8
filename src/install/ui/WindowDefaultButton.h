#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>

class QShortcut;

namespace install::ui {

// A window's default button: the one that Return (and Enter) presses while the window is active,
// drawn as the default. Any kind of window may have one, not only dialogs; it is kept as a child
// object of the window, so each window has at most one and loses it with the window.
class WindowDefaultButton : public QObject {
    Q_OBJECT
public:
    // The window's default-button holder, made on first use.
    static WindowDefaultButton& of(QWidget& window);

    // The default button becomes `button`, or none.
    void setButton(QPushButton* button);
    QPushButton* button() const { return button_; }

private:
    explicit WindowDefaultButton(QWidget& window);
    void press();

    QShortcut* shortcut_;
    QPointer<QPushButton> button_;
};

} // namespace install::ui
