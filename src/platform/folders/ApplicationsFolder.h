#pragma once

#include <optional>
#include <string>

namespace platform::folders {

// The folder where add-on applications are installed: "/Applications" on a Mac, and on Linux
// "/Applications" when such a folder exists (a Mac-like layout), else "/opt", the administrators'
// folder for add-on software. The install-from-CD preset and the search for an existing game
// installation start from here.
//
// The folder is a seam: setOverride points it at another folder (a test fixture) for the whole
// process, until it is given none again.
class ApplicationsFolder {
public:
    static constexpr const char* MAC_FOLDER = "/Applications";
    static constexpr const char* LINUX_FOLDER = "/opt";

    // The override when set; else MAC_FOLDER when it is a folder (or a link to one); else LINUX_FOLDER.
    static std::string path();

    static void setOverride(std::optional<std::string> folder);
};

} // namespace platform::folders
