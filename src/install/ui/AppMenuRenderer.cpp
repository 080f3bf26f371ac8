#include "install/ui/AppMenuRenderer.h"

#include "install/utils/ErrorTrace.h"

#include "platform/appkit/NSApplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace install::ui {

namespace {

using platform::appkit::NSMenu;
using platform::appkit::NSMenuItem;

QString textOf(const std::string& title) {
    // Titles are shown as they are: no mnemonics.
    return QString::fromStdString(title).replace('&', "&&");
}

} // namespace

QMenu* AppMenuRenderer::render(QMenuBar& bar) {
    const std::shared_ptr<NSMenu>& mainMenu = platform::appkit::NSApplication::sharedApplication().mainMenu();
    if (!mainMenu || mainMenu->numberOfItems() == 0 || !mainMenu->itemAtIndex(0)->submenu())
        return nullptr;
    const std::shared_ptr<NSMenuItem>& applicationItem = mainMenu->itemAtIndex(0);
    auto* menu = new QMenu(textOf(applicationItem->title()), &bar);
    mirror(*menu, applicationItem->submenu());
    QList<QAction*> existing = bar.actions();
    QAction* menuAction = bar.insertMenu(existing.isEmpty() ? nullptr : existing.first(), menu);
    menuAction->setMenuRole(QAction::NoRole);
    return menu;
}

void AppMenuRenderer::mirror(QMenu& menu, const std::shared_ptr<NSMenu>& model) {
    // Validation before showing, as the application's menus get it; with automatic enabling off it
    // leaves every item as it was set.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [weak = std::weak_ptr<NSMenu>(model)] {
        if (auto menuModel = weak.lock())
            menuModel->update();
    });
    for (long index = 0; index < model->numberOfItems(); ++index) {
        const std::shared_ptr<NSMenuItem>& item = model->itemAtIndex(index);
        if (item->isSeparatorItem())
            menu.addSeparator();
        else if (item->submenu())
            mirror(*menu.addMenu(textOf(item->title())), item->submenu());
        else
            addAction(menu, item);
    }
}

void AppMenuRenderer::addAction(QMenu& menu, const std::shared_ptr<NSMenuItem>& item) {
    QAction* action = menu.addAction(textOf(item->title()));
    action->setMenuRole(QAction::NoRole);
    action->setShortcut(shortcutOf(*item));
    action->setEnabled(item->isEnabled());
    std::weak_ptr<NSMenuItem> weak = item;
    int token = item->addObserver([action = QPointer<QAction>(action)](const NSMenuItem& changed) {
        if (action)
            action->setEnabled(changed.isEnabled());
    });
    QObject::connect(action, &QObject::destroyed, [weak, token] {
        if (auto model = weak.lock())
            model->removeObserver(token);
    });
    QObject::connect(action, &QAction::triggered, action, [weak] {
        auto model = weak.lock();
        if (!model)
            return;
        // Nothing may escape into the event loop.
        utils::traced([&model] { model->perform(); });
    });
}

QKeySequence AppMenuRenderer::shortcutOf(const NSMenuItem& item) {
    if (item.keyEquivalent().empty())
        return {};
    QString text;
    unsigned mask = item.keyEquivalentModifierMask();
    if (mask & NSMenuItem::NSEventModifierFlagCommand)
        text += "Ctrl+";
    if (mask & NSMenuItem::NSEventModifierFlagOption)
        text += "Alt+";
    if (mask & NSMenuItem::NSEventModifierFlagShift)
        text += "Shift+";
    text += QString::fromStdString(item.keyEquivalent()).toUpper();
    return QKeySequence(text, QKeySequence::PortableText);
}

} // namespace install::ui
