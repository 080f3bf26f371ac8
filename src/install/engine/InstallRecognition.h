#pragma once

#include "install/engine/InstallState.h"

#include <array>
#include <string>

namespace install::engine {

// Recognises the game CD and an installed game folder by the same five tag files: the CD keeps them
// in its "tags" folder, and an installation receives copies of them there.
class InstallRecognition {
public:
    // In the order the plan copies them.
    inline static const std::array<std::string, 5> TAG_FILES = {
        "international small install", "international large install", "small install", "medium install",
        "large install"};

    // Whether every tag file exists in the folder (as a file, a folder or a link to something).
    static bool hasAllTagFiles(const std::string& folder);

    // Full when the folder's "tags" folder holds all five tag files. With `partialAllowed`, Partial
    // when it holds some of them or the folder holds "plugins/Patch 1.2"; NotAnInstall otherwise and
    // for anything that is not a folder.
    static InstallState classifyInstall(const std::string& path, bool partialAllowed);

    static bool isFullInstall(const std::string& path);

private:
    // How many tag files exist in the folder; 0 when it does not exist.
    static int countTagFiles(const std::string& folder);
};

} // namespace install::engine
