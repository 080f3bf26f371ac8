/*
 * Renders the main menu of the shared NSApplication into Qt menu bars and checks that the
 * resulting actions stay tied to the items they came from. The fixture gives a window two menus of
 * its own and has the renderer put the application menu in front. Several tests then change the
 * underlying items, through the enhancer or directly, and look for the change in the QActions of
 * the windows rendered. Two tests run a real event loop, one to let Quit end it and one to let a
 * worker thread ask for a change.
 */
#include "install/ui/AppMenuRenderer.h"

#include "install/ui/QtDisplay.h"
#include "install/utils/appmenu/CocoaUIEnhancer.h"

#include "WidgetTestSupport.h"

#include "platform/appkit/NSApplication.h"
#include "platform/objc/ObjcRuntime.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using install::ui::AppMenuRenderer;
using install::ui::QtDisplay;
using install::utils::appmenu::CocoaUIEnhancer;

namespace {

// Separators count as entries, so an index here is a position in the whole menu, the same
// numbering the enhancer's constants use. QList::at does no recovery: the index must be in range.
QAction* actionAt(QMenu& menu, long index) {
    return menu.actions().at(static_cast<int>(index));
}

class AppMenuRendererTest : public ::testing::Test {
protected:
    // A window with the bar the interface gives it, the application menu put in front.
    QMenu* windowWithMenu(QMainWindow& window) {
        // These two menus go in before rendering, so that finding the application menu at position
        // 0 proves it was inserted in front and not appended.
        window.menuBar()->addMenu("File");
        window.menuBar()->addMenu("Window");
        return AppMenuRenderer::render(*window.menuBar());
    }

    // The application comes before the display that needs it.
    QApplication& application = testsupport::widgetApplication();
    QtDisplay display;
};

} // namespace

TEST_F(AppMenuRendererTest, PutsTheApplicationMenuFirstWithTheItemsOfTheModel) {
    QMainWindow window;
    QMenu* menu = windowWithMenu(window);
    ASSERT_NE(menu, nullptr);
    QList<QAction*> bar = window.menuBar()->actions();
    // The two menus added by windowWithMenu plus the rendered one.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar.at(0)->menu(), menu);
    EXPECT_EQ(menu->title(), "Vorn II Installer");
    EXPECT_EQ(bar.at(1)->text(), "File");

    // Writing each separator as "-" keeps list positions equal to action indices: "Preferences..."
    // is entry 2, "Services" 4, "Hide Others" 7 and Quit 10, the numbers used below.
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"About Vorn II Installer", "-", "Preferences...", "-", "Services", "-",
                                  "Hide Vorn II Installer", "Hide Others", "Show All", "-",
                                  "Quit Vorn II Installer"}));
    EXPECT_EQ(actionAt(*menu, 10)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(actionAt(*menu, 2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(actionAt(*menu, 7)->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    EXPECT_NE(actionAt(*menu, 4)->menu(), nullptr) << "Services is a submenu";
}

TEST_F(AppMenuRendererTest, EveryWindowsMenuFollowsTheHooksWhicheverWindowIsActive) {
    QMainWindow main;
    QMainWindow about;
    QMenu* mainMenu = windowWithMenu(main);
    QMenu* aboutMenu = windowWithMenu(about);
    CocoaUIEnhancer enhancer;
    // Called after both menus are rendered, so the disabled About and Preferences checked next
    // must have reached actions that already existed.
    enhancer.earlyStartup();
    int shown = 0;

    for (QMenu* menu : {mainMenu, aboutMenu}) {
        EXPECT_FALSE(actionAt(*menu, CocoaUIEnhancer::kAboutMenuItem)->isEnabled());
        EXPECT_FALSE(actionAt(*menu, CocoaUIEnhancer::kPreferencesMenuItem)->isEnabled());
    }
    // Setting a handler is what enables About. Preferences gets none in this test and therefore
    // has to stay disabled throughout.
    enhancer.setAboutHandler([&shown] { ++shown; });
    enhancer.setQuitItemEnabled(false);

    main.show();
    about.show();
    for (QMainWindow* active : {&main, &about}) {
        active->activateWindow();
        QApplication::processEvents();
        for (QMenu* menu : {mainMenu, aboutMenu}) {
            // No menu is opened here, so the signal Qt sends just before showing one is emitted by
            // hand, for the active window's menu and for the other one alike.
            emit menu->aboutToShow();
            EXPECT_TRUE(actionAt(*menu, CocoaUIEnhancer::kAboutMenuItem)->isEnabled());
            EXPECT_FALSE(actionAt(*menu, CocoaUIEnhancer::kPreferencesMenuItem)->isEnabled());
            EXPECT_FALSE(actionAt(*menu, CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
        }
    }

    // About goes through the delegate and its selector to the handler, from either window.
    actionAt(*aboutMenu, CocoaUIEnhancer::kAboutMenuItem)->trigger();
    actionAt(*mainMenu, CocoaUIEnhancer::kAboutMenuItem)->trigger();
    EXPECT_EQ(shown, 2);
    // A disabled Quit does nothing.
    actionAt(*mainMenu, CocoaUIEnhancer::kQuitMenuItem)->trigger();
    EXPECT_FALSE(display.isDisposed());

    // This time aboutToShow is not emitted: the new state has to arrive in both menus by itself.
    enhancer.setQuitItemEnabled(true);
    EXPECT_TRUE(actionAt(*mainMenu, CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
    EXPECT_TRUE(actionAt(*aboutMenu, CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
}

TEST_F(AppMenuRendererTest, QuitRunsTheDisposersAndEndsTheEventLoop) {
    QMainWindow window;
    QMenu* menu = windowWithMenu(window);
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    enhancer.setQuitItemEnabled(true);
    // The target of the first item, About, is the delegate. It is fetched before quitting so that
    // its release can be observed afterwards.
    platform::objc::id delegate = platform::appkit::NSApplication::sharedApplication()
                                      .mainMenu()
                                      ->itemAtIndex(0)
                                      ->submenu()
                                      ->itemAtIndex(0)
                                      ->target();
    ASSERT_NE(platform::objc::object_getClass(delegate), 0u);

    QObject guard;
    // A fallback: if Quit never ends the loop, exec() returns 99 after ten seconds and the test
    // fails instead of hanging. With guard as context, a timer still pending when the test returns
    // is dropped.
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    // Quit is chosen from a zero timer because there must be a running loop for it to end; the
    // timer fires once exec() has started.
    QTimer::singleShot(0, &guard, [menu] { actionAt(*menu, CocoaUIEnhancer::kQuitMenuItem)->trigger(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(display.isDisposed());
    EXPECT_EQ(platform::objc::object_getClass(delegate), 0u) << "the disposer released the delegate";
}

TEST_F(AppMenuRendererTest, AChangeFromAnotherThreadIsMadeOnTheInterfaceThreadBeforeTheCallerGoesOn) {
    QMainWindow window;
    QMenu* menu = windowWithMenu(window);
    CocoaUIEnhancer enhancer;
    enhancer.earlyStartup();
    QAction* quit = actionAt(*menu, CocoaUIEnhancer::kQuitMenuItem);
    QThread* changedOn = nullptr;
    // Connected without a receiver object, the lambda runs directly in the thread that emits the
    // signal, so it records where the change was made. If the enabled state never changed,
    // changedOn would stay null and the last check would fail.
    QObject::connect(quit, &QAction::enabledChanged, [&changedOn] { changedOn = QThread::currentThread(); });
    // Starts as true, so that false at the end can only come from the worker having read the
    // action after its change.
    bool seenByCaller = true;
    std::thread worker;
    QObject guard;
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
    // The worker starts from inside the loop: its call needs the interface thread to be processing
    // events in order to make the change there.
    QTimer::singleShot(0, &guard, [&] {
        worker = std::thread([&] {
            enhancer.setQuitItemEnabled(false);
            seenByCaller = quit->isEnabled();
            display.asyncExec([] { QCoreApplication::exit(0); });
        });
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Joining comes before the results are read, so the worker has finished writing seenByCaller.
    worker.join();
    EXPECT_FALSE(seenByCaller);
    EXPECT_EQ(changedOn, application.thread());
}

TEST_F(AppMenuRendererTest, AWindowGoneBeforeItsItemsLeavesTheItemsUsable) {
    auto item = platform::appkit::NSApplication::sharedApplication()
                    .mainMenu()
                    ->itemAtIndex(0)
                    ->submenu()
                    ->itemAtIndex(CocoaUIEnhancer::kQuitMenuItem);
    QMenu* kept = nullptr;
    {
        QMainWindow gone;
        windowWithMenu(gone);
        QMainWindow stays;
        kept = windowWithMenu(stays);
        // Three fates for a window: this one is closed but still exists, "doomed" is destroyed,
        // and "stays" lives on. A change to the item must get past the first two and reach the
        // third.
        gone.close();
        {
            auto doomed = std::make_unique<QMainWindow>();
            windowWithMenu(*doomed);
        }
        item->setEnabled(false);
        EXPECT_FALSE(actionAt(*kept, CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
        item->setEnabled(true);
        EXPECT_TRUE(actionAt(*kept, CocoaUIEnhancer::kQuitMenuItem)->isEnabled());
    }
    // The block has ended and the windows with it, so "kept" no longer points to a menu; from here
    // on the item itself is all that may be looked at.
    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
}

TEST(AppMenuRenderer, NothingIsRenderedWithoutAMainMenu) {
    testsupport::widgetApplication();
    auto& application = platform::appkit::NSApplication::sharedApplication();
    // The application object is shared by the tests of this process, so its main menu is held here
    // and put back at the end.
    auto kept = application.mainMenu();
    application.setMainMenu(nullptr);
    QMenuBar bar;
    bar.addMenu("File");
    EXPECT_EQ(AppMenuRenderer::render(bar), nullptr);
    EXPECT_EQ(bar.actions().size(), 1);
    application.setMainMenu(kept);
}
