#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::volumes {

// The name of the startup volume on Linux: the label of the file system mounted at "/".
class RootVolumeLabel {
public:
    static constexpr const char* BY_LABEL_FOLDER = "/dev/disk/by-label";
    static constexpr const char* FALLBACK_NAME = "Linux";

    // The root file system's label from the links udev keeps in BY_LABEL_FOLDER, else "Linux".
    static std::string name();

    // The label of the block device `device` among the links of `byLabelFolder` (udev's "\x20"
    // escapes undone, "/" shown as ":" as a Mac shows it in volume names), or none.
    static std::optional<std::string> find(const std::string& byLabelFolder, dev_t device);

    // A label as udev writes it into a link name, decoded.
    static std::string decode(const std::string& linkName);
};

} // namespace platform::volumes
