#pragma once

#include <optional>
#include <string>

namespace platform::volumes {

// One entry of the volumes folder.
struct VolumeEntry {
    // The name the volume is listed under.
    std::string name;
    // Where the volume's contents are reached: the folder's path, "/" and the name for a real entry;
    // the root folder "/" itself for the startup volume the listing adds on Linux, which has no entry
    // of its own in the folder.
    std::string path;
    bool isLink = false;
    // The link's own text (not followed) when the entry is a symbolic link.
    std::optional<std::string> linkTarget;
};

} // namespace platform::volumes
