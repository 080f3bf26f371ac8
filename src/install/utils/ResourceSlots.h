#pragma once

namespace install::utils {

// The numbered slots of the installer's resource table, and the names slots and loaders share. Kept
// apart from the table itself so that the engine and the helper, which know no toolkit, can name them.
class ResourceSlots {
public:
    static constexpr int SLOT_COUNT = 19;

    static constexpr int BACKGROUND_IMAGE = 0;
    static constexpr int WELCOME_IMAGE = 1;
    static constexpr int SUCCESS_IMAGE = 2;
    static constexpr int SUCCESS_SOUND = 3;
    static constexpr int PPC_APP_PAYLOAD = 4;
    static constexpr int REQUIRED_PAYLOAD = 5;
    static constexpr int TOOLS_PAYLOAD = 6;
    static constexpr int BLUE_DOT_IMAGE = 7;
    static constexpr int GRAY_DOT_IMAGE = 8;
    static constexpr int GRAY_DOT_DISABLED_IMAGE = 9;
    static constexpr int WARNING_IMAGE = 10;
    static constexpr int ICON_IMAGE = 11;
    static constexpr int NATIVE_SERVICES = 12;
    static constexpr int USER_NAME = 13;
    // Slots 14 to 17 stay empty.
    static constexpr int FIRST_EMPTY = 14;
    static constexpr int FOLDER_ICON = 18;

    // The name under which the native services are initialised, here and in the helper.
    static constexpr const char* NATIVE_LIBRARY = "vorninst";
};

} // namespace install::utils
