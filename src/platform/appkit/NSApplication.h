#pragma once

#include "platform/appkit/NSMenu.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::appkit {

// The application: its main menu, whose item 0 carries the application menu, and the end of the
// road for actions sent to no target. The toolkit tells it what to do for the actions it answers
// (quitting, hiding); an action nobody answers is dropped.
class NSApplication {
public:
    static NSApplication& sharedApplication();

    const std::shared_ptr<NSMenu>& mainMenu() const { return mainMenu_; }
    void setMainMenu(std::shared_ptr<NSMenu> menu) { mainMenu_ = std::move(menu); }

    // What the application does for `action` from then on; an empty handler removes it.
    void setActionHandler(objc::SEL action, std::function<void()> handler);
    bool respondsToAction(objc::SEL action) const;
    // Runs the handler of `action`; answers whether there was one.
    bool sendAction(objc::SEL action, std::uintptr_t sender);

private:
    NSApplication() = default;

    std::shared_ptr<NSMenu> mainMenu_;
    std::map<objc::SEL, std::function<void()>> handlers_;
};

} // namespace platform::appkit
