#include "platform/appkit/NSMenuItem.h"

#include "platform/appkit/NSApplication.h"

#include <vector>

namespace platform::appkit {

NSMenuItem::NSMenuItem(std::string title, std::string keyEquivalent, objc::SEL action)
    : title_(std::move(title)), keyEquivalent_(std::move(keyEquivalent)), action_(action) {}

std::shared_ptr<NSMenuItem> NSMenuItem::separatorItem() {
    auto item = std::make_shared<NSMenuItem>("", "");
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

void NSMenuItem::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // A copy, so that an observer may remove itself.
    std::vector<Observer> observers;
    for (const auto& [token, observer] : observers_)
        observers.push_back(observer);
    for (const Observer& observer : observers)
        observer(*this);
}

bool NSMenuItem::perform() {
    if (!enabled_ || separator_ || action_ == 0)
        return false;
    auto sender = reinterpret_cast<std::uintptr_t>(this);
    if (target_ == objc::nil)
        return NSApplication::sharedApplication().sendAction(action_, sender);
    objc::objc_msgSend(target_, action_, sender);
    return true;
}

int NSMenuItem::addObserver(Observer observer) {
    int token = nextToken_++;
    observers_[token] = std::move(observer);
    return token;
}

void NSMenuItem::removeObserver(int token) {
    observers_.erase(token);
}

} // namespace platform::appkit
