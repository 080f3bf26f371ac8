#include "platform/appkit/NSMenu.h"

#include "platform/appkit/NSApplication.h"

#include <stdexcept>

namespace platform::appkit {

NSMenu::NSMenu(std::string title) : title_(std::move(title)) {}

void NSMenu::addItem(std::shared_ptr<NSMenuItem> item) {
    if (item)
        items_.push_back(std::move(item));
}

const std::shared_ptr<NSMenuItem>& NSMenu::itemAtIndex(long index) const {
    if (index < 0 || index >= numberOfItems())
        throw std::out_of_range("menu \"" + title_ + "\" has no item at index " + std::to_string(index));
    return items_[static_cast<std::size_t>(index)];
}

void NSMenu::update() {
    if (!autoenablesItems_)
        return;
    for (const auto& item : items_)
        if (!item->isSeparatorItem())
            item->setEnabled(item->submenu() != nullptr || isAnswered(*item));
}

bool NSMenu::isAnswered(const NSMenuItem& item) {
    if (item.action() == 0)
        return false;
    if (item.target() == objc::nil)
        return NSApplication::sharedApplication().respondsToAction(item.action());
    return objc::class_respondsToSelector(objc::object_getClass(item.target()), item.action());
}

} // namespace platform::appkit
