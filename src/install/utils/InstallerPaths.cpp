#include "install/utils/InstallerPaths.h"

#include "install/utils/ErrorTrace.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/Readlink.h"

#include "platform/volumes/VolumesFolder.h"

#include <vector>

namespace install::utils {

namespace {

constexpr const char* NESTED_BUNDLE_PARENT = ".app/Contents/Resources";

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// The absolute path of the first `count` components.
std::string joined(const std::vector<std::string>& components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + components[i];
    return path.empty() ? "/" : path;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::optional<std::string> InstallerPaths::installerLocation() {
    return installerLocationOf(getExecutablePath());
}

std::optional<std::string> InstallerPaths::installerLocationOf(const std::string& executablePath) {
    std::vector<std::string> components = componentsOf(executablePath);
    // Counted in leading components: the bundle B drops the executable, MacOS and Contents, and must
    // not be the root itself.
    if (components.size() < 4)
        return std::nullopt;
    std::size_t bundle = components.size() - 3;
    std::size_t parent = bundle - 1;
    // When the parent's own parent is a bundle's Resources folder, B lies in a folder inside that
    // bundle, and the answer is the outer bundle, three levels above the parent.
    if (parent >= 1 && endsWith(joined(components, parent - 1), NESTED_BUNDLE_PARENT))
        return joined(components, parent - 3);
    return joined(components, bundle);
}

std::string InstallerPaths::volumeName(const std::string& folder) {
    std::string name = UNKNOWN_VOLUME;
    traced([&] {
        if (auto mounted = platform::volumes::VolumesFolder::volumeNameWithin(folder))
            name = *mounted;
        else
            name = startupVolumeName().value_or(UNKNOWN_VOLUME);
    });
    return name;
}

std::optional<std::string> InstallerPaths::startupVolumeName() {
    std::string volumes = platform::volumes::VolumesFolder::path();
    for (const auto& entry : platform::volumes::VolumesFolder::entries()) {
        // A real entry is read as the link it is; the startup volume the listing adds on Linux has no
        // entry of its own in the folder and carries its link text with it.
        std::string entryPath = volumes + "/" + entry.name;
        std::optional<std::string> target =
            entry.path == entryPath ? Readlink::readlink(entryPath) : entry.linkTarget;
        if (target == std::string("/"))
            return entry.name;
    }
    return std::nullopt;
}

} // namespace install::utils
