#include "install/ui/AboutWindow.h"

#include "install/ui/BlankTitleBar.h"
#include "install/ui/CenterLayout.h"
#include "install/ui/MenuBarBuilder.h"
#include "install/utils/InstallerResources.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace install::ui {

using install::utils::InstallerResources;

namespace {

// A label centred across the panel, with empty room above and below it and none at the sides.
QLabel* addLabel(QVBoxLayout& box, QLabel* label, int above, int below) {
    label->setAlignment(Qt::AlignHCenter);
    label->setContentsMargins(0, above, 0, below);
    box.addWidget(label, 0, Qt::AlignHCenter);
    return label;
}

QLabel* textLabel(const QString& text, int style, int size) {
    auto* label = new QLabel(text);
    label->setFont(InstallerResources::font(style, size));
    return label;
}

} // namespace

AboutWindow& AboutWindow::getInstance() {
    // Made once even if two threads ask at the same time; never destroyed, as the process's end
    // takes the window with it.
    static AboutWindow* instance = new AboutWindow;
    return *instance;
}

AboutWindow::AboutWindow() : FrameWindow(QString()) {
    BlankTitleBar::keep(*this);
    auto* panel = new QWidget;
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* icon = new QLabel;
    icon->setPixmap(
        QPixmap::fromImage(InstallerResources::getImage(InstallerResources::ICON_IMAGE).value_or(QImage())));
    addLabel(*box, icon, 0, 0);
    addLabel(*box, textLabel(NAME, InstallerResources::BOLD, 14), 13, 0);
    addLabel(*box, textLabel(VERSION, InstallerResources::PLAIN, 10), 9, 0);
    addLabel(*box, textLabel(NOTICE, InstallerResources::PLAIN, 10), 8, 11);

    auto* content = new QWidget;
    auto* centre = new CenterLayout(content);
    centre->addWidget(panel);
    setCentralWidget(content);

    resize(WIDTH, HEIGHT);
    setNotResizable();
    centreOnScreen();
    setMenuBar(MenuBarBuilder::build(*this, true));
    setCloseOperation(CloseOperation::Hide);
}

bool AboutWindow::event(QEvent* event) {
    const bool handled = FrameWindow::event(event);
    // A window manager frames the window between its showing and its first paint, and need not move
    // or resize it to do so; with no window manager the window system may tell its frame at once.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize)
        fitToFrame();
    return handled;
}

void AboutWindow::fitToFrame() {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame == fittedFrame_)
        return;
    fittedFrame_ = frame;
    setFixedSize(WIDTH - frame.left() - frame.right(), HEIGHT - frame.top() - frame.bottom());
    centreOnScreen();
}

} // namespace install::ui
