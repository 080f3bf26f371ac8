/*
 * Filters the window's events and turns a close request into a process exit if the wizard agrees.
 */
#include "install/ui/MainWindowCloseListener.h"

#include "install/ui/ProcessExit.h"
#include "install/ui/WizardPanel.h"

#include <QEvent>

namespace install::ui {

MainWindowCloseListener::MainWindowCloseListener(WizardPanel& wizard, QWidget& window)
    : QObject(&window), wizard_(&wizard) {
    window.installEventFilter(this);
}

bool MainWindowCloseListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == parent())
        windowClosing();
    // False passes the event on to the window, also after a refused close.
    return false;
}

void MainWindowCloseListener::windowClosing() {
    // The QPointer is null once the wizard is deleted; a close request then does nothing.
    if (wizard_ && wizard_->quitEnabled())
        ProcessExit::exit(0);
}

} // namespace install::ui
