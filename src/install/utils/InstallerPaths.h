#pragma once

#include <optional>
#include <string>

namespace install::utils {

// Where the installer runs from and which volume a folder lies on. Pure path operations over the
// running system: nothing is kept between calls.
class InstallerPaths {
public:
    static constexpr const char* UNKNOWN_VOLUME = "Unknown";

    // The application bundle of the running executable (Contents/MacOS inside it): the outer bundle
    // when this one lies in a folder inside another bundle's resources. None when the executable does
    // not lie three folders deep inside a bundle.
    static std::optional<std::string> installerLocation();
    // The same for a given executable path.
    static std::optional<std::string> installerLocationOf(const std::string& executablePath);

    // The name of the volume that holds the absolute `folder`: the volume it lies in inside the volumes
    // folder, else the startup volume, the volumes folder's entry that links to "/". "Unknown" when
    // there is no such entry or the folder cannot be listed.
    static std::string volumeName(const std::string& folder);

private:
    static std::optional<std::string> startupVolumeName();
};

} // namespace install::utils
