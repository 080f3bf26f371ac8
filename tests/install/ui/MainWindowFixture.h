#pragma once

// The main window as the interface's second start-up task builds it, made once per test process
// from the built bundle's resources, with the installer taken to run from the built bundle.

#include "install/ui/FrameWindow.h"
#include "install/ui/InstallerUI.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/ExecutablePath.h"

#include "WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace testsupport {

inline install::ui::FrameWindow& mainWindow() {
    static install::ui::FrameWindow* window = [] {
        // The display the interface's start makes first; the application menu's hooks need it.
        static auto* display = new install::ui::QtDisplay;
        static_cast<void>(display);
        install::utils::setExecutablePath(VORN_BUNDLE_EXECUTABLE);
        install::ui::InstallerUI().run();
        return install::ui::InstallerUI::getMainFrame();
    }();
    return *window;
}

inline install::ui::WizardPanel& mainWizard() {
    return *static_cast<install::ui::WizardPanel*>(mainWindow().centralWidget());
}

// The menu of `bar` with that title, none when there is none.
inline QMenu* menuTitled(const QMenuBar& bar, const QString& title) {
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

inline QAction* itemTitled(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Makes `window` the active one, as a click on it would.
inline bool activate(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 2000);
}

class MainWindowTest : public WidgetTest {
protected:
    static void SetUpTestSuite() {
        WidgetTest::SetUpTestSuite();
        mainWindow();
    }

    void SetUp() override {
        mainWizard().setQuitEnabled(true);
        if (mainWindow().isMinimized())
            mainWindow().showNormal();
        mainWindow().show();
    }
};

} // namespace testsupport
