#pragma once

#include "platform/volumes/VolumesFolder.h"

#include <string>

namespace testsupport {

// Points the volumes folder at a fixture folder while the object lives.
class ScopedVolumesFolder {
public:
    explicit ScopedVolumesFolder(const std::string& folder, bool addStartupVolume = true) {
        platform::volumes::VolumesFolder::setOverride(folder, addStartupVolume);
    }
    ~ScopedVolumesFolder() { platform::volumes::VolumesFolder::setOverride(std::nullopt); }
    ScopedVolumesFolder(const ScopedVolumesFolder&) = delete;
    ScopedVolumesFolder& operator=(const ScopedVolumesFolder&) = delete;
};

} // namespace testsupport
