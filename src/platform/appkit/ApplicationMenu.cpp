#include "platform/appkit/ApplicationMenu.h"

namespace platform::appkit {

namespace {

std::shared_ptr<NSMenuItem> item(const std::string& title, const std::string& key, const char* action) {
    return std::make_shared<NSMenuItem>(title, key, action ? objc::sel_registerName(action) : 0);
}

} // namespace

std::shared_ptr<NSMenu> ApplicationMenu::mainMenu(const std::string& applicationName) {
    auto applicationMenu = std::make_shared<NSMenu>(applicationName);
    applicationMenu->addItem(item("About " + applicationName, "", ABOUT_ACTION));
    applicationMenu->addItem(NSMenuItem::separatorItem());
    // Nothing answers Preferences until someone points it somewhere.
    applicationMenu->addItem(item("Preferences...", ",", nullptr));
    applicationMenu->addItem(NSMenuItem::separatorItem());
    auto services = item("Services", "", nullptr);
    services->setSubmenu(std::make_shared<NSMenu>("Services"));
    applicationMenu->addItem(services);
    applicationMenu->addItem(NSMenuItem::separatorItem());
    applicationMenu->addItem(item("Hide " + applicationName, "h", HIDE_ACTION));
    auto hideOthers = item("Hide Others", "h", HIDE_OTHERS_ACTION);
    hideOthers->setKeyEquivalentModifierMask(NSMenuItem::NSEventModifierFlagCommand |
                                             NSMenuItem::NSEventModifierFlagOption);
    applicationMenu->addItem(hideOthers);
    applicationMenu->addItem(item("Show All", "", SHOW_ALL_ACTION));
    applicationMenu->addItem(NSMenuItem::separatorItem());
    applicationMenu->addItem(item("Quit " + applicationName, "q", TERMINATE_ACTION));

    auto applicationItem = std::make_shared<NSMenuItem>(applicationName, "");
    applicationItem->setSubmenu(applicationMenu);
    auto main = std::make_shared<NSMenu>("Main Menu");
    main->addItem(applicationItem);
    return main;
}

} // namespace platform::appkit
