#pragma once

#include "launcher/ModeEntries.h"

#include <string>
#include <vector>

namespace launcher {

// Records where the executable and its resources lie, then chooses the mode from argument 1.
class InstallerEntry {
public:
    // The text that makes the executable the helper, when it is argument 1 exactly.
    static constexpr const char* HELPER_ARGUMENT = "-helper";

    // Returns when the chosen mode's entry returns.
    static void main(const std::vector<std::string>& arguments, const ModeEntries& entries);

    // Argument 0 made absolute against the working folder, without resolving anything.
    static std::string absoluteExecutablePath(const std::string& argument0);
    // The bundle's Contents folder: two levels above the executable, Contents/MacOS/<name>.
    static std::string contentsFolderOf(const std::string& executablePath);
    // The Resources folder beside the Contents/MacOS folder the executable lies in.
    static std::string resourceFolderOf(const std::string& executablePath);
};

} // namespace launcher
