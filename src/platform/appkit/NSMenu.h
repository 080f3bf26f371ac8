#pragma once

#include "platform/appkit/NSMenuItem.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::appkit {

// A menu: a title and its items in order. With automatic enabling on, `update` enables exactly the
// items whose action someone answers; with it off, every item keeps the state it was last given.
class NSMenu {
public:
    explicit NSMenu(std::string title);

    const std::string& title() const { return title_; }

    void addItem(std::shared_ptr<NSMenuItem> item);
    // Raises std::out_of_range for an index outside the menu.
    const std::shared_ptr<NSMenuItem>& itemAtIndex(long index) const;
    long numberOfItems() const { return static_cast<long>(items_.size()); }

    bool autoenablesItems() const { return autoenablesItems_; }
    void setAutoenablesItems(bool autoenables) { autoenablesItems_ = autoenables; }

    // Validation before the menu shows.
    void update();

private:
    static bool isAnswered(const NSMenuItem& item);

    std::string title_;
    std::vector<std::shared_ptr<NSMenuItem>> items_;
    bool autoenablesItems_ = true;
};

} // namespace platform::appkit
