#pragma once

// The volumes folder and the applications folder of the installer under test, whatever the machine
// keeps there: in a mount namespace of this process's own, which the installer and its helper inherit
// as its children, each of the two folders the installer would use is covered by an empty file
// system of the test's. So no run depends on the disks the machine has mounted or the software it
// has installed, and a test puts in them what it needs. Needs root; `error()` says why not otherwise.
// Made before this process starts any thread, since a threaded process cannot leave its namespace.

#include "platform/folders/ApplicationsFolder.h"
#include "platform/volumes/VolumesFolder.h"
#include "support/PrivateMount.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class PrivateSystemFolders {
public:
    // `keptVisible`: the folders the test itself needs (build, sources), bound back should they lie
    // under one of the two.
    explicit PrivateSystemFolders(const std::vector<std::string>& keptVisible) {
        using platform::folders::ApplicationsFolder;
        using platform::volumes::VolumesFolder;
        applications_ = ApplicationsFolder::path();
        if (!cover(applications_, keptVisible))
            return;
        volumes_ = VolumesFolder::path();
        if (std::filesystem::is_directory(volumes_)) {
            if (!cover(volumes_, keptVisible))
                return;
        } else {
            // No volumes folder at all: give the user a removable-media folder, which the installer
            // takes when there is no Mac-like "/Volumes".
            if (!cover("/media", keptVisible))
                return;
            volumes_ = "/media/" + userName();
            std::filesystem::create_directory(volumes_);
        }
        if (VolumesFolder::path() != volumes_ || ApplicationsFolder::path() != applications_)
            error_ = "the installer would not take the folders made for it: " + VolumesFolder::path() + ", " +
                     ApplicationsFolder::path();
    }

    const std::string& error() const { return error_; }
    const std::string& volumes() const { return volumes_; }
    const std::string& applications() const { return applications_; }

private:
    bool cover(const std::string& folder, const std::vector<std::string>& keptVisible) {
        auto mount = std::make_unique<PrivateMount>("tmpfs", folder, 0, "mode=755", keptVisible);
        if (!mount->mounted()) {
            error_ = "cannot cover " + folder + ": " + mount->error();
            return false;
        }
        mounts_.push_back(std::move(mount));
        return true;
    }

    static std::string userName() {
        const passwd* entry = ::getpwuid(::getuid());
        return entry ? entry->pw_name : std::to_string(::getuid());
    }

    std::vector<std::unique_ptr<PrivateMount>> mounts_;
    std::string volumes_;
    std::string applications_;
    std::string error_;
};

} // namespace testsupport
