#pragma once

#include "platform/appkit/NSMenu.h"

#include <memory>
#include <string>

namespace platform::appkit {

// The main menu a Mac application starts with: item 0 carries the application menu, titled with the
// application's name, with its standard items and separators in their usual places.
class ApplicationMenu {
public:
    static constexpr long ABOUT_INDEX = 0;
    static constexpr long PREFERENCES_INDEX = 2;
    static constexpr long SERVICES_INDEX = 4;
    static constexpr long QUIT_INDEX = 10;

    static constexpr const char* TERMINATE_ACTION = "terminate:";
    static constexpr const char* HIDE_ACTION = "hide:";
    static constexpr const char* HIDE_OTHERS_ACTION = "hideOtherApplications:";
    static constexpr const char* SHOW_ALL_ACTION = "unhideAllApplications:";
    static constexpr const char* ABOUT_ACTION = "orderFrontStandardAboutPanel:";

    // A new main menu for the application of that name.
    static std::shared_ptr<NSMenu> mainMenu(const std::string& applicationName);
};

} // namespace platform::appkit
