#pragma once

#include "platform/toolkit/Display.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace install::ui {

// The toolkit's display on Qt's event loop. Made on the thread that runs the QApplication's loop,
// which is the interface thread from then on; it becomes the default display, gives the application
// its main menu with the standard application menu, and answers that menu's Quit by disposing itself,
// which runs the disposers and ends the event loop. Any other end of the loop disposes it as well.
class QtDisplay : public platform::toolkit::Display {
public:
    static constexpr const char* APPLICATION_NAME = "Vorn II Installer";

    explicit QtDisplay(const std::string& applicationName = APPLICATION_NAME);
    ~QtDisplay() override;
    QtDisplay(const QtDisplay&) = delete;
    QtDisplay& operator=(const QtDisplay&) = delete;

    // From another thread: a blocking queued call, whose failure is raised again in the caller; after
    // disposal, when no loop is left to run it, the toolkit's device-disposed error instead.
    void syncExec(std::function<void()> task) override;
    // Queues the task; what it throws is written with its trace to the error output.
    void asyncExec(std::function<void()> task);
    void disposeExec(std::function<void()> task) override;
    void dispose() override;
    bool isDisposed() const override { return disposed_; }

private:
    bool onInterfaceThread() const;
    void runDisposers();

    // Lives on the interface thread: the receiver of the calls queued from elsewhere.
    QObject context_;
    std::vector<std::function<void()>> disposers_;
    std::atomic<bool> disposed_{false};
};

} // namespace install::ui
