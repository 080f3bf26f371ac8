/*
 * Assembles the bar menu by menu, tying Close and Minimize to the window handed in, while the
 * check item takes its title from the registered main frame. Without that frame build() throws
 * before it allocates anything. The application menu is rendered last, onto a bar that already
 * holds the other menus.
 */
#include "install/ui/MenuBarBuilder.h"

#include "install/ui/AppMenuRenderer.h"
#include "install/ui/CloseWindowAction.h"
#include "install/ui/FrameWindow.h"
#include "install/ui/MainFrameHolder.h"
#include "install/ui/MinimizeWindowAction.h"
#include "install/ui/WindowItemListener.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <stdexcept>
#include <utility>

namespace install::ui {

QMenuBar* MenuBarBuilder::build(FrameWindow& window, bool forAbout) {
    FrameWindow* mainFrame = MainFrameHolder::get();
    if (!mainFrame)
        throw std::logic_error("The menu bar needs the main window");
    auto* bar = new QMenuBar;
    // The menus stay inside the window on every desktop, the application menu included.
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(new CloseWindowAction(window, file));

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // Naming std::pair once is enough: it deduces const char* for the title, so titles of
    // different lengths share one type.
    for (auto [title, key] : {std::pair{"Cut", Qt::Key_X}, {"Copy", Qt::Key_C}, {"Paste", Qt::Key_V}}) {
        QAction* item = editMenuItem(QString::fromLatin1(title), key);
        // The item comes without a parent and addAction() takes no ownership, so the menu is made
        // its owner here.
        item->setParent(edit);
        edit->addAction(item);
    }

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    windowMenu->addAction(new MinimizeWindowAction(window, windowMenu));
    QAction* zoom = windowMenu->addAction(QStringLiteral("Zoom"));
    zoom->setEnabled(false);
    windowMenu->addSeparator();
    // The title is read now, so the main window has to have its title before its bar is built.
    QAction* mainWindowItem = windowMenu->addAction(mainFrame->windowTitle());
    mainWindowItem->setCheckable(true);
    mainWindowItem->setChecked(!forAbout);
    new WindowItemListener(forAbout, *mainWindowItem);

    AppMenuRenderer::render(*bar);
    return bar;
}

QAction* MenuBarBuilder::editMenuItem(const QString& title, Qt::Key key) {
    auto* item = new QAction(title);
    // Qt maps CTRL to the Command key on macOS and to Control elsewhere.
    item->setShortcut(QKeySequence(Qt::CTRL | key));
    // Without this role Qt may move an item into the macOS application menu on the strength of its
    // text.
    item->setMenuRole(QAction::NoRole);
    item->setEnabled(false);
    return item;
}

} // namespace install::ui
