#include "install/ui/AppMenuRenderer.h"
#include "install/ui/QtDisplay.h"
#include "install/utils/appmenu/OSXAdapter.h"

#include "WidgetTestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

using install::ui::AppMenuRenderer;
using install::ui::QtDisplay;
using install::utils::appmenu::OSXAdapter;

namespace {

constexpr int ABOUT = 0;
constexpr int PREFERENCES = 2;
constexpr int QUIT = 10;

struct Frame {
    int shown = 0;
    bool handleAboutEvent() {
        ++shown;
        return true;
    }
};

} // namespace

// The adapter keeps one enhancer per process: one run of the interface, in the order of its calls.
TEST(ApplicationMenuRun, AboutQuitAndPreferencesOverAWholeRun) {
    testsupport::widgetApplication();
    QtDisplay display;
    QMainWindow window;
    window.menuBar()->addMenu("File");
    QMenu* menu = AppMenuRenderer::render(*window.menuBar());
    ASSERT_NE(menu, nullptr);
    QList<QAction*> items = menu->actions();

    // The main-window build.
    Frame frame;
    OSXAdapter::setQuitEnabled(true);
    OSXAdapter::setAboutHandler(&frame, &Frame::handleAboutEvent);
    window.show();
    EXPECT_TRUE(items[ABOUT]->isEnabled());
    EXPECT_TRUE(items[QUIT]->isEnabled());
    EXPECT_FALSE(items[PREFERENCES]->isEnabled());
    items[ABOUT]->trigger();
    EXPECT_EQ(frame.shown, 1);

    // The installation page forbids quitting: Quit is disabled and does nothing.
    OSXAdapter::setQuitEnabled(false);
    EXPECT_FALSE(items[QUIT]->isEnabled());
    items[QUIT]->trigger();
    EXPECT_FALSE(display.isDisposed());
    items[ABOUT]->trigger();
    EXPECT_EQ(frame.shown, 2) << "About stays available";

    // The result page allows it again; choosing Quit ends the loop.
    OSXAdapter::setQuitEnabled(true);
    EXPECT_TRUE(items[QUIT]->isEnabled());
    EXPECT_FALSE(items[PREFERENCES]->isEnabled());
    QObject guard;
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    QTimer::singleShot(0, &guard, [&items] { items[QUIT]->trigger(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(display.isDisposed());
}
