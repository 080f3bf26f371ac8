#include "platform/appkit/NSApplication.h"

namespace platform::appkit {

NSApplication& NSApplication::sharedApplication() {
    // Never destroyed: menus are still touched from static destructors.
    static NSApplication* application = new NSApplication;
    return *application;
}

void NSApplication::setActionHandler(objc::SEL action, std::function<void()> handler) {
    if (handler)
        handlers_[action] = std::move(handler);
    else
        handlers_.erase(action);
}

bool NSApplication::respondsToAction(objc::SEL action) const {
    return handlers_.count(action) != 0;
}

bool NSApplication::sendAction(objc::SEL action, std::uintptr_t) {
    auto found = handlers_.find(action);
    if (found == handlers_.end())
        return false;
    // A copy: the handler may replace itself, or end the application.
    std::function<void()> handler = found->second;
    handler();
    return true;
}

} // namespace platform::appkit
