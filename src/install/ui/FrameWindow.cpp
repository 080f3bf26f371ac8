#include "install/ui/FrameWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace install::ui {

FrameWindow::FrameWindow(const QString& title) {
    setWindowTitle(title);
}

FrameWindow::~FrameWindow() = default;

void FrameWindow::pack() {
    resize(sizeHint());
}

void FrameWindow::setNotResizable() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

void FrameWindow::centreOnScreen() {
    QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    // The native window, made now if need be, knows the frame the window system puts around it, as
    // far as the window system tells before the window is shown.
    winId();
    const QRect bounds = display->geometry();
    const QSize outer = frameGeometry().size();
    move(bounds.x() + (bounds.width() - outer.width()) / 2,
         bounds.y() + (bounds.height() - outer.height()) / 2);
}

void FrameWindow::closeEvent(QCloseEvent* event) {
    if (closeOperation_ == CloseOperation::Hide)
        event->accept();
    else
        event->ignore();
}

} // namespace install::ui
