#pragma once

#include "platform/volumes/VolumeEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::volumes {

// The folder where volumes are mounted, and what it lists. A Mac keeps every mounted volume in
// "/Volumes", its startup volume as a link to "/". On Linux the folder is "/Volumes" when such a
// folder exists (a Mac-like layout), else the user's removable-media folder, and the listing adds the
// startup volume, since Linux keeps no entry for it.
//
// The folder is a seam: setOverride points it at another folder (a test fixture) for the whole
// process, until it is given none again. The engine and the interface reach volumes only through here.
class VolumesFolder {
public:
    // The override when set; else "/Volumes" when it is a folder; else the first folder of
    // "/run/media/USER" and "/media/USER" (USER the name of the process's real user); else "/Volumes".
    static std::string path();

    // The entries of the folder in directory order ("." and ".." are not entries; a folder that
    // cannot be listed has none), then, on Linux, the startup volume: named by the root file system's
    // label (else "Linux"), reading as a link to "/", unless an entry already links to exactly "/".
    static std::vector<VolumeEntry> entries();

    // The name of the volume a path lies on when the path lies inside the volumes folder: the name
    // directly below the folder (compared as text, case-sensitive). None for the folder itself and for
    // every path outside it.
    static std::optional<std::string> volumeNameWithin(const std::string& path);

    // Points the folder at `folder`, or gives back the system's with none. `addStartupVolume` false
    // leaves the startup volume out of the listing, so a fixture can show a folder without one.
    static void setOverride(std::optional<std::string> folder, bool addStartupVolume = true);
};

} // namespace platform::volumes
