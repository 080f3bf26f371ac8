#pragma once

#include "platform/appkit/ApplicationMenu.h"
#include "platform/appkit/NSApplication.h"
#include "platform/toolkit/Display.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A display whose interface thread is the test's own: work runs at once, disposers run at dispose.
// While it lives it is the default display, and the application has a fresh standard main menu.
class ImmediateDisplay : public platform::toolkit::Display {
public:
    explicit ImmediateDisplay(const std::string& applicationName = "Test App") : previous_(getDefault()) {
        platform::appkit::NSApplication::sharedApplication().setMainMenu(
            platform::appkit::ApplicationMenu::mainMenu(applicationName));
        setDefault(this);
    }
    ~ImmediateDisplay() override {
        dispose();
        setDefault(previous_);
    }
    ImmediateDisplay(const ImmediateDisplay&) = delete;
    ImmediateDisplay& operator=(const ImmediateDisplay&) = delete;

    void syncExec(std::function<void()> task) override {
        ++syncCalls;
        task();
    }
    void disposeExec(std::function<void()> task) override { disposers_.push_back(std::move(task)); }
    void dispose() override {
        if (disposed_)
            return;
        disposed_ = true;
        for (const auto& disposer : disposers_)
            disposer();
        disposers_.clear();
    }
    bool isDisposed() const override { return disposed_; }

    std::size_t pendingDisposers() const { return disposers_.size(); }

    int syncCalls = 0;

private:
    Display* previous_;
    std::vector<std::function<void()>> disposers_;
    bool disposed_ = false;
};

// The item at `index` of the application menu as it is now.
inline std::shared_ptr<platform::appkit::NSMenuItem> appMenuItem(long index) {
    return platform::appkit::NSApplication::sharedApplication()
        .mainMenu()
        ->itemAtIndex(0)
        ->submenu()
        ->itemAtIndex(index);
}

} // namespace testsupport
