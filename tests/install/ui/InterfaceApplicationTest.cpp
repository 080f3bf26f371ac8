// The interface's application object and the first start-up task, in a process whose only
// application object is the interface's own.
#include "install/ui/InterfaceApplication.h"
#include "install/ui/FatalErrorBox.h"
#include "install/ui/FrameWindow.h"
#include "install/ui/InstallerUI.h"
#include "install/ui/InterfaceStartup.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/WelcomePage.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/Settings.h"
#include "platform/toolkit/ToolkitError.h"
#include "support/CaptureStderr.h"
#include "support/RunInChild.h"

#include "WidgetTestSupport.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

using install::ui::InterfaceApplication;
using platform::toolkit::ToolkitError;

namespace {

// Built on the first call and never deleted, so no destructor runs at process exit. Qt allows one
// application object per process, which is why the tests share this one.
InterfaceApplication& application() {
    static auto* instance = new InterfaceApplication;
    return *instance;
}

// Throws what it is given from its event handler, and counts the events it got.
class ThrowingObject : public QObject {
public:
    // Called for each user event; when empty, the event is handled without an error.
    std::function<void()> thrower;
    int events = 0;

    bool event(QEvent* event) override {
        // Only user events are counted, so events Qt sends of its own accord cannot disturb the
        // totals.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, so an event whose handler fails still counts: one failing and
        // one normal event give 2.
        ++events;
        if (thrower)
            thrower();
        return true;
    }
};

// What a run of the loop saw: one event that throws, then one that does not, then the loop's end
// after 50 ms unless the first event ended it.
struct LoopRun {
    int eventsHandled = 0;
    // Set only by the 50 ms timer; false after a run means that something else ended the loop
    // first.
    bool endedByQuit = false;
    std::string errorOutput;
};

// Runs the shared application's loop once on a fresh receiver and returns what happened. The error
// output is captured for the whole run, so an exact comparison with an empty string is possible.
LoopRun runLoopWith(const std::function<void()>& thrower) {
    ThrowingObject target;
    target.thrower = thrower;
    LoopRun run;
    testsupport::CaptureStderr capture;
    // Posted before the loop starts, so it waits in the queue until exec() delivers it. Qt takes
    // ownership of the event, hence the plain new.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Timers of this run only: they go with it, so none fires into a later loop.
    QTimer second;
    second.setSingleShot(true);
    QObject::connect(&second, &QTimer::timeout, [&target] {
        // With the thrower cleared, the second event succeeds, and its arrival shows that the loop
        // outlived the first error.
        target.thrower = nullptr;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    });
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&run] {
        run.endedByQuit = true;
        QCoreApplication::quit();
    });
    second.start(0);
    end.start(50);
    application().exec();
    run.eventsHandled = target.events;
    run.errorOutput = capture.text();
    // What the loop left undelivered goes now, while its receiver still exists.
    QCoreApplication::removePostedEvents(&target);
    return run;
}

class InterfaceApplicationTest : public ::testing::Test {
protected:
    // The tests also use Qt's static functions directly, so the application object must exist
    // before the first of them.
    static void SetUpTestSuite() { application(); }
    testsupport::InterfaceRecorder recorder;
};

} // namespace

TEST_F(InterfaceApplicationTest, NamesTheApplicationAndNeverQuitsOnTheLastWindow) {
    EXPECT_EQ(QCoreApplication::applicationName(), QString("Vorn II Installer"));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QCoreApplication::arguments(), QStringList({"Vorn II Installer"}));
}

TEST_F(InterfaceApplicationTest, QtsDebugInformationAndWarningsAreDroppedAndItsCriticalMessagesWritten) {
    // Copied into a string because the pointer from getenv need not stay valid after unsetenv; no
    // value means the variable was not set and must not be restored.
    const std::optional<std::string> runtimeFolder =
        std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR"))
                                       : std::nullopt;
    testsupport::CaptureStderr capture;
    qDebug("toolkit debug");
    qInfo("toolkit information");
    qWarning("toolkit warning");
    qCWarning(QLoggingCategory("qt.qpa.xcb"), "platform warning");
    // A warning Qt gives of its own accord on machines without a runtime folder.
    ::unsetenv("XDG_RUNTIME_DIR");
    // Asking for the runtime folder is what provokes the warning; Qt still answers with a fallback
    // folder.
    EXPECT_FALSE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
    if (runtimeFolder)
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder->c_str(), 1);
    qCritical("toolkit critical");
    // The exact comparison covers both halves: four messages and Qt's own warning leave nothing,
    // and the critical one is written with only a line end added.
    EXPECT_EQ(capture.text(), "toolkit critical\n");
}

// Only the platform's start may turn Qt's fatal message into the line about the display.
TEST_F(InterfaceApplicationTest, AFatalMessageOnceThePlatformRunsIsLeftToQt) {
    // A fatal message ends the process, so it is issued in a child and the test reads the outcome.
    testsupport::ChildOutcome outcome = testsupport::runInChild([] {
        // The abort is intended, so the child's core size limit is set to zero to leave no core
        // file.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        qFatal("toolkit fatal");
    });
    EXPECT_EQ(outcome.exitStatus, -1) << "Qt aborts";
    EXPECT_NE(outcome.errorOutput.find("toolkit fatal"), std::string::npos) << outcome.errorOutput;
    EXPECT_EQ(outcome.errorOutput.find("graphical display"), std::string::npos) << outcome.errorOutput;
}

TEST_F(InterfaceApplicationTest, AnErrorEscapingAHandlerIsWrittenWithItsTraceAndTheLoopGoesOn) {
    LoopRun run = runLoopWith([] { throw std::runtime_error("handler failed"); });
    EXPECT_EQ(run.eventsHandled, 2);
    EXPECT_TRUE(run.endedByQuit);
    EXPECT_NE(run.errorOutput.find("std::runtime_error: handler failed"), std::string::npos)
        << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("\tat "), std::string::npos) << "with its trace: " << run.errorOutput;
}

TEST_F(InterfaceApplicationTest, AnErrorOfUnknownTypeIsWrittenToo) {
    // An int carries no message or exception type, so only the presence of some output is checked.
    LoopRun run = runLoopWith([] { throw 42; });
    EXPECT_EQ(run.eventsHandled, 2);
    EXPECT_TRUE(run.endedByQuit);
    EXPECT_FALSE(run.errorOutput.empty());
}

TEST_F(InterfaceApplicationTest, TheToolkitsOwnErrorsAreDroppedWithoutATrace) {
    LoopRun run = runLoopWith([] { throw ToolkitError(ToolkitError::ERROR_NO_HANDLES); });
    EXPECT_EQ(run.eventsHandled, 2);
    EXPECT_TRUE(run.endedByQuit);
    EXPECT_EQ(run.errorOutput, "");
}

TEST_F(InterfaceApplicationTest, ADisposedDisplayEndsTheLoop) {
    LoopRun run = runLoopWith([] { throw ToolkitError(ToolkitError::ERROR_DEVICE_DISPOSED); });
    // The loop ends on the first event, before the second is delivered or the 50 ms timer can
    // fire, so the count stays at 1.
    EXPECT_EQ(run.eventsHandled, 1) << "nothing after the end";
    EXPECT_FALSE(run.endedByQuit);
    EXPECT_EQ(run.errorOutput, "");
}

TEST_F(InterfaceApplicationTest, TheFatalMessageIsAWindowlessBoxShownOnTheInterfaceThread) {
    std::vector<Qt::HANDLE> threads;
    // Takes the place of a real modal box, which would wait for a user, and notes the thread each
    // request arrives on.
    install::ui::ModalMessage::setPresenter([&](const install::ui::ModalMessage::Request& request) {
        recorder.messages.push_back(request);
        threads.push_back(QThread::currentThreadId());
    });
    const std::string message = "Error: Resource 'tools.zip.7z' not found!";
    install::ui::FatalErrorBox::show(message);

    // From another thread the caller waits until the box has been dismissed there.
    bool returned = false;
    // The second request comes from a thread that may not show widgets itself, so it has to be
    // handed over to this one.
    std::thread other([&] {
        install::ui::FatalErrorBox::show(message);
        returned = true;
    });
    // Events must be processed before the join: the other thread waits for its box to be handled
    // here, and joining first would leave both waiting. The presenter fills the list on this same
    // thread, so reading its size needs no lock.
    while (recorder.messages.size() < 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    EXPECT_TRUE(returned);

    ASSERT_EQ(recorder.messages.size(), 2u);
    for (const auto& shown : recorder.messages) {
        EXPECT_EQ(shown.owner, nullptr);
        EXPECT_EQ(shown.title, QString("Message"));
        EXPECT_EQ(shown.icon, QMessageBox::Information);
        EXPECT_EQ(shown.text.toStdString(), message);
    }
    // Both entries must be this thread's id, although the second call was made elsewhere.
    EXPECT_EQ(threads, std::vector<Qt::HANDLE>(2, QThread::currentThreadId()));
}

TEST_F(InterfaceApplicationTest, TheFirstTaskLoadsTheResourcesAndQueuesTheMainWindow) {
    // Kept for the rest of the process, like the application object; the cast only marks the
    // variable as used.
    static auto* display = new install::ui::QtDisplay;
    static_cast<void>(display);
    // Must be set before the startup task runs, because that task loads the images checked below.
    install::utils::Settings::set(install::utils::Settings::INSTALLER_RESOURCE_PATH, VORN_BUNDLE_RESOURCES);

    install::ui::InterfaceStartup([] { install::ui::InstallerUI().run(); }).run();
    EXPECT_NE(
        install::utils::InstallerResources::getImage(install::utils::InstallerResources::BACKGROUND_IMAGE),
        std::nullopt)
        << "loaded at once";
    EXPECT_EQ(install::ui::InstallerUI::getMainFrame(), nullptr) << "the window comes in a later task";

    // Delivers the queued task that creates the window; until this call no frame exists.
    QCoreApplication::processEvents();
    install::ui::FrameWindow* window = install::ui::InstallerUI::getMainFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The cast gives null for any other kind of widget, so the assertion checks the type as well
    // as the presence.
    auto* wizard = qobject_cast<install::ui::WizardPanel*>(window->centralWidget());
    ASSERT_NE(wizard, nullptr);
    EXPECT_NE(dynamic_cast<install::ui::WelcomePage*>(wizard->currentPage()), nullptr);
}
