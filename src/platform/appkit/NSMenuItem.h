#pragma once

#include "platform/objc/ObjcRuntime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::appkit {

class NSMenu;

// One item of a menu: its title and key equivalent, the action it sends to its target when chosen,
// its enabled state and an optional submenu. Whoever draws the item listens for changes of its state.
class NSMenuItem {
public:
    static constexpr unsigned NSEventModifierFlagShift = 1u << 17;
    static constexpr unsigned NSEventModifierFlagOption = 1u << 19;
    static constexpr unsigned NSEventModifierFlagCommand = 1u << 20;

    using Observer = std::function<void(const NSMenuItem&)>;

    NSMenuItem(std::string title, std::string keyEquivalent, objc::SEL action = 0);
    static std::shared_ptr<NSMenuItem> separatorItem();

    bool isSeparatorItem() const { return separator_; }
    const std::string& title() const { return title_; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    unsigned keyEquivalentModifierMask() const { return modifiers_; }
    void setKeyEquivalentModifierMask(unsigned mask) { modifiers_ = mask; }

    objc::id target() const { return target_; }
    void setTarget(objc::id target) { target_ = target; }
    objc::SEL action() const { return action_; }
    void setAction(objc::SEL action) { action_ = action; }

    bool isEnabled() const { return enabled_; }
    // Tells the observers, once per change.
    void setEnabled(bool enabled);

    const std::shared_ptr<NSMenu>& submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<NSMenu> submenu) { submenu_ = std::move(submenu); }

    // Choosing the item: an enabled item with an action sends it, with the item as sender, to its
    // target through the run time, or to the application when it has no target. Answers whether the
    // action was sent and taken.
    bool perform();

    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    std::string title_;
    std::string keyEquivalent_;
    unsigned modifiers_ = NSEventModifierFlagCommand;
    objc::id target_ = objc::nil;
    objc::SEL action_ = 0;
    bool enabled_ = true;
    bool separator_ = false;
    std::shared_ptr<NSMenu> submenu_;
    std::map<int, Observer> observers_;
    int nextToken_ = 1;
};

} // namespace platform::appkit
