/*
 * Exercises a QtDisplay through the Qt event loop: which thread its tasks run on, how failures
 * reach the caller, and what happens to its disposers on each way the loop can end. Tests queue
 * their first step with a zero timer, so that step runs once runLoop has entered the loop, and the
 * exit code tells how the loop ended: 0 for dispose, 3 for a foreign exit, 99 for the watchdog.
 * The display lives on the test's stack and is made before the loop starts.
 */
#include "install/ui/QtDisplay.h"

#include "WidgetTestSupport.h"
#include "support/CaptureStderr.h"

#include "platform/appkit/ApplicationMenu.h"
#include "platform/appkit/NSApplication.h"
#include "platform/objc/ObjcRuntime.h"
#include "platform/toolkit/ToolkitError.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using install::ui::QtDisplay;
using platform::toolkit::Display;

namespace {

class QtDisplayTest : public ::testing::Test {
protected:
    QtDisplayTest() { testsupport::widgetApplication(); }

    // Runs the event loop until something ends it; a loop that does not end within 10 s is a failure.
    int runLoop() {
        // Context object of the watchdog timer: it dies when this returns, which cancels a timeout
        // still pending, so it cannot end a later loop with 99.
        QObject guard;
        QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(99); });
        return QCoreApplication::exec();
    }
};

} // namespace

TEST_F(QtDisplayTest, BecomesTheDefaultDisplayWithTheStandardApplicationMenu) {
    {
        // The inner scope destroys the display before the last check, which sees the default
        // cleared.
        QtDisplay display;
        EXPECT_EQ(Display::getDefault(), &display);
        const auto& mainMenu = platform::appkit::NSApplication::sharedApplication().mainMenu();
        ASSERT_TRUE(mainMenu);
        EXPECT_EQ(mainMenu->itemAtIndex(0)->title(), "Vorn II Installer");
        EXPECT_EQ(mainMenu->itemAtIndex(0)->submenu()->itemAtIndex(10)->title(), "Quit Vorn II Installer");
    }
    EXPECT_EQ(Display::getDefault(), nullptr);
}

TEST_F(QtDisplayTest, SyncExecFromAnotherThreadRunsOnTheInterfaceThreadWaitsAndRaisesItsFailure) {
    QtDisplay display;
    QThread* interfaceThread = QThread::currentThread();
    QThread* ranOn = nullptr;
    int value = 0;
    int seenAfterwards = 0;
    std::string caught;
    std::thread worker;
    // The worker starts from inside the loop, so the interface thread is there to run what it
    // hands over.
    QTimer::singleShot(0, [&] {
        worker = std::thread([&] {
            display.syncExec([&] {
                ranOn = QThread::currentThread();
                value = 1;
            });
            // Reads 1 if syncExec returned after the task; 0 would mean it came back early.
            seenAfterwards = value;
            try {
                display.syncExec([] { throw std::runtime_error("failed on the interface thread"); });
            } catch (const std::runtime_error& error) {
                caught = error.what();
            }
            // Ends the loop after both synchronous calls have returned.
            display.asyncExec([] { QCoreApplication::exit(0); });
        });
    });
    EXPECT_EQ(runLoop(), 0);
    // Joined before the worker's results are read; the join makes its writes visible to this
    // thread.
    worker.join();
    EXPECT_EQ(ranOn, interfaceThread);
    EXPECT_EQ(seenAfterwards, 1) << "the caller waited for the task";
    EXPECT_EQ(caught, "failed on the interface thread");

    // On the interface thread itself the task runs at once.
    bool ran = false;
    // No loop runs now, so a task that was merely queued would leave `ran` false.
    display.syncExec([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(QtDisplayTest, DisposeRunsEachDisposerOnceThenEndsTheLoop) {
    QtDisplay display;
    std::vector<std::string> ran;
    display.disposeExec([&ran] { ran.push_back("first"); });
    // Throws between two good disposers: the last must still run, and the failure shows up as text
    // on the error output.
    display.disposeExec([] { throw std::runtime_error("a disposer failed"); });
    display.disposeExec([&ran] { ran.push_back("last"); });
    QTimer::singleShot(0, [&display] { display.dispose(); });
    testsupport::CaptureStderr capture;
    EXPECT_EQ(runLoop(), 0);
    EXPECT_NE(capture.text().find("a disposer failed"), std::string::npos);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
    EXPECT_TRUE(display.isDisposed());
    display.dispose();
    // Still two entries: the second dispose ran no disposer again.
    EXPECT_EQ(ran.size(), 2u);

    // No loop is left to run work from another thread.
    int code = 0;
    std::thread([&] {
        try {
            display.syncExec([] {});
        } catch (const platform::toolkit::ToolkitError& error) {
            code = error.code();
        }
    }).join();
    EXPECT_EQ(code, platform::toolkit::ToolkitError::ERROR_DEVICE_DISPOSED);
}

TEST_F(QtDisplayTest, TheApplicationsTerminateActionDisposesIt) {
    QtDisplay display;
    bool disposed = false;
    display.disposeExec([&disposed] { disposed = true; });
    QTimer::singleShot(0, [] {
        platform::appkit::NSApplication::sharedApplication().sendAction(
            platform::objc::sel_registerName(platform::appkit::ApplicationMenu::TERMINATE_ACTION), 0);
    });
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(disposed);
}

TEST_F(QtDisplayTest, AnyOtherEndOfTheLoopDisposesItToo) {
    QtDisplay display;
    bool disposed = false;
    display.disposeExec([&disposed] { disposed = true; });
    QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    // The foreign exit code comes through unchanged, although the display was disposed on the way.
    EXPECT_EQ(runLoop(), 3);
    EXPECT_TRUE(disposed);
    EXPECT_TRUE(display.isDisposed());
}

TEST_F(QtDisplayTest, ADisplayDestroyedUndisposedStillRunsItsDisposers) {
    bool disposed = false;
    {
        QtDisplay display;
        display.disposeExec([&disposed] { disposed = true; });
    }
    EXPECT_TRUE(disposed);
}
