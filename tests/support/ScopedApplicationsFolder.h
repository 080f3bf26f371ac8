#pragma once

#include "platform/folders/ApplicationsFolder.h"

#include <string>

namespace testsupport {

// Points the applications folder at a fixture folder while the object lives.
class ScopedApplicationsFolder {
public:
    explicit ScopedApplicationsFolder(const std::string& folder) {
        platform::folders::ApplicationsFolder::setOverride(folder);
    }
    ~ScopedApplicationsFolder() { platform::folders::ApplicationsFolder::setOverride(std::nullopt); }
    ScopedApplicationsFolder(const ScopedApplicationsFolder&) = delete;
    ScopedApplicationsFolder& operator=(const ScopedApplicationsFolder&) = delete;
};

} // namespace testsupport
