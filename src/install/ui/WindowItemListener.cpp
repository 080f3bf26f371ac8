/*
 * Brings the main window forward when its menu item is chosen, then restores the item's check
 * mark.
 */
#include "install/ui/WindowItemListener.h"

#include "install/ui/FrameWindow.h"
#include "install/ui/MainFrameHolder.h"

#include <QAction>

namespace install::ui {

WindowItemListener::WindowItemListener(bool forAbout, QAction& item)
    : QObject(&item), forAbout_(forAbout), item_(&item) {
    connect(&item, &QAction::triggered, this, &WindowItemListener::actionPerformed);
}

void WindowItemListener::actionPerformed() {
    FrameWindow* mainFrame = MainFrameHolder::get();
    if (mainFrame && (forAbout_ || mainFrame->isMinimized())) {
        if (mainFrame->isMinimized())
            mainFrame->showNormal();
        mainFrame->raise();
        mainFrame->activateWindow();
    }
    // Qt toggles a checkable action before it emits triggered, so the mark is set again even when
    // no window was raised.
    if (item_)
        item_->setChecked(!forAbout_);
}

} // namespace install::ui
