#include "install/engine/GameCdLocator.h"

#include "install/engine/InstallRecognition.h"
#include "platform/volumes/VolumesFolder.h"

namespace install::engine {

using platform::volumes::VolumesFolder;

GameCdLocator::GameCdLocator() : cdRoot_(search()) {}

GameCdLocator::GameCdLocator(const std::optional<std::string>& folder)
    : cdRoot_(folder && isGameCd(*folder) ? folder : search()) {}

bool GameCdLocator::isGameCd(const std::string& folder) {
    return InstallRecognition::hasAllTagFiles(folder + "/tags/");
}

std::optional<std::string> GameCdLocator::search() {
    // A volume of a known name wins over any other volume that also holds the tag files.
    std::string volumes = VolumesFolder::path();
    for (const std::string& name : CD_VOLUME_NAMES) {
        std::string candidate = volumes + "/" + name;
        if (isGameCd(candidate))
            return candidate;
    }
    for (const auto& entry : VolumesFolder::entries())
        if (isGameCd(entry.path))
            return entry.path;
    return std::nullopt;
}

} // namespace install::engine
