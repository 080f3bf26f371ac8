#pragma once

// Game folders as an installation leaves them: the tag files in their "tags" folder.

#include "install/engine/InstallRecognition.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// Makes `folder` (and what leads to it) with the first `tagFiles` of the five tag files; five is a
// full installation, fewer a partial one, none an ordinary folder.
inline std::string makeGameFolder(const std::string& folder, std::size_t tagFiles = 5) {
    std::filesystem::create_directories(folder + "/tags");
    for (std::size_t i = 0; i < tagFiles; ++i)
        std::ofstream(folder + "/tags/" + install::engine::InstallRecognition::TAG_FILES.at(i)) << "tag";
    return folder;
}

} // namespace testsupport
