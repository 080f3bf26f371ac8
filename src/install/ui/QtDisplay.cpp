/*
 * Carries tasks from other threads to the thread that owns context_, and ties the end of the
 * application to a single run of the disposers. The menu's Quit, aboutToQuit, a direct dispose and
 * the destructor can each ask for that end, and the atomic disposed_ lets only the first through.
 * disposeExec registers by way of syncExec, so disposers_ is filled on the interface thread.
 */
#include "install/ui/QtDisplay.h"

#include "install/utils/ErrorTrace.h"

#include "platform/appkit/ApplicationMenu.h"
#include "platform/appkit/NSApplication.h"
#include "platform/objc/ObjcRuntime.h"
#include "platform/toolkit/ToolkitError.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace install::ui {

namespace {

using platform::appkit::ApplicationMenu;
using platform::appkit::NSApplication;

platform::objc::SEL selector(const char* name) {
    return platform::objc::sel_registerName(name);
}

// Linux has no hidden applications: hiding puts the windows away as minimising does.
void minimiseWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->showMinimized();
}

} // namespace

QtDisplay::QtDisplay(const std::string& applicationName) {
    if (!QCoreApplication::instance())
        throw std::logic_error("the display needs the application object first");
    NSApplication& application = NSApplication::sharedApplication();
    application.setMainMenu(ApplicationMenu::mainMenu(applicationName));
    application.setActionHandler(selector(ApplicationMenu::TERMINATE_ACTION), [this] { dispose(); });
    application.setActionHandler(selector(ApplicationMenu::HIDE_ACTION), minimiseWindows);
    // With context_ as the receiver, Qt drops this connection when the display is destroyed.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &context_,
                     [this] { dispose(); });
    Display::setDefault(this);
}

QtDisplay::~QtDisplay() {
    // Runs the disposers if dispose never did, but leaves the event loop alone.
    if (!disposed_.exchange(true))
        runDisposers();
    NSApplication& application = NSApplication::sharedApplication();
    // This handler holds a pointer to the display, so it must not outlive it.
    application.setActionHandler(selector(ApplicationMenu::TERMINATE_ACTION), nullptr);
    application.setActionHandler(selector(ApplicationMenu::HIDE_ACTION), nullptr);
    if (Display::getDefault() == this)
        Display::setDefault(nullptr);
}

bool QtDisplay::onInterfaceThread() const {
    return QThread::currentThread() == context_.thread();
}

void QtDisplay::syncExec(std::function<void()> task) {
    // A blocking queued call to the current thread would deadlock, so the task runs directly, even
    // after disposal, and its exceptions reach the caller unaided.
    if (onInterfaceThread()) {
        task();
        return;
    }
    if (disposed_)
        throw platform::toolkit::ToolkitError(platform::toolkit::ToolkitError::ERROR_DEVICE_DISPOSED);
    // Exceptions must not pass through Qt's event loop, so the task's is kept here and raised
    // again in the caller. The captured references stay valid because the call blocks until the
    // task is over.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        &context_,
        [&task, &failure] {
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void QtDisplay::asyncExec(std::function<void()> task) {
    QMetaObject::invokeMethod(
        &context_, [task = std::move(task)] { utils::traced(task); }, Qt::QueuedConnection);
}

void QtDisplay::disposeExec(std::function<void()> task) {
    syncExec([this, &task] { disposers_.push_back(std::move(task)); });
}

void QtDisplay::dispose() {
    if (!onInterfaceThread()) {
        syncExec([this] { dispose(); });
        return;
    }
    // Set before the disposers run and before quit, so a dispose called from a disposer or from
    // aboutToQuit returns here.
    if (disposed_.exchange(true))
        return;
    runDisposers();
    QCoreApplication::quit();
}

void QtDisplay::runDisposers() {
    // Moved out first, so that a disposer calling disposeExec does not grow the vector being
    // walked.
    std::vector<std::function<void()>> disposers = std::move(disposers_);
    disposers_.clear();
    for (const auto& disposer : disposers)
        utils::traced(disposer);
}

} // namespace install::ui
