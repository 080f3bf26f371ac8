/*
 * Decides which folder holds the volumes and builds the listing from it. An override set for the
 * process is consulted first, and the system's folder is worked out afresh on each call that finds
 * none. The listing reads each name's link text, then on Linux may add the startup volume, whose
 * label comes from RootVolumeLabel.
 */
#include "platform/volumes/VolumesFolder.h"

#include "platform/fs/FolderListing.h"
#include "platform/sync/LockedSlot.h"
#include "platform/volumes/RootVolumeLabel.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace platform::volumes {

namespace {

constexpr const char* MAC_VOLUMES_FOLDER = "/Volumes";

struct Override {
    std::string folder;
    bool addStartupVolume = true;
};

// A function-local static, so the slot is built on first use, even when that happens during
// another file's static initialization.
sync::LockedSlot<std::optional<Override>>& currentOverride() {
    static sync::LockedSlot<std::optional<Override>> value;
    return value;
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The real user's name from the user database, not from the environment, so that a changed USER
// cannot point the installer at someone else's media.
std::optional<std::string> realUserName() {
    // sysconf answers -1 when it has no fixed limit; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry;
    passwd* found = nullptr;
    // A user without an entry is reported as success with a null result, so both are checked. The
    // name points into the local buffer and has to be copied out before returning.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return std::string(found->pw_name);
}

std::string systemFolder() {
    if (isFolder(MAC_VOLUMES_FOLDER))
        return MAC_VOLUMES_FOLDER;
    if (auto user = realUserName()) {
        for (const std::string& media : {"/run/media/" + *user, "/media/" + *user})
            if (isFolder(media))
                return media;
    }
    return MAC_VOLUMES_FOLDER;
}

VolumeEntry entryAt(const std::string& folder, const std::string& name) {
    VolumeEntry entry{name, folder + "/" + name, false, std::nullopt};
    std::error_code error;
    // Reading the link doubles as the test for one: it fails on anything that is not a symbolic
    // link, and the entry then keeps isLink false and no target.
    std::filesystem::path target = std::filesystem::read_symlink(entry.path, error);
    if (!error) {
        entry.isLink = true;
        entry.linkTarget = target.string();
    }
    return entry;
}

std::vector<VolumeEntry> listed(const std::string& folder) {
    std::vector<VolumeEntry> entries;
    for (const std::string& name : fs::FolderListing::names(folder))
        entries.push_back(entryAt(folder, name));
    return entries;
}

bool linksToRoot(const VolumeEntry& entry) {
    return entry.linkTarget == std::string("/");
}

} // namespace

std::string VolumesFolder::path() {
    if (auto fixed = currentOverride().get())
        return fixed->folder;
    return systemFolder();
}

std::vector<VolumeEntry> VolumesFolder::entries() {
    // One copy serves both the folder and the flag, so they belong to the same override even if
    // another thread replaces it meanwhile.
    auto fixed = currentOverride().get();
    std::vector<VolumeEntry> entries = listed(fixed ? fixed->folder : systemFolder());
#ifdef __linux__
    bool addStartupVolume = !fixed || fixed->addStartupVolume;
    if (addStartupVolume && std::none_of(entries.begin(), entries.end(), linksToRoot))
        entries.push_back(VolumeEntry{RootVolumeLabel::name(), "/", true, std::string("/")});
#endif
    return entries;
}

std::optional<std::string> VolumesFolder::volumeNameWithin(const std::string& path) {
    std::string prefix = VolumesFolder::path() + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    // For "/Volumes/Disc/a" the prefix is 9 long and the next slash is at 13, which leaves the 4
    // characters "Disc". Without a further slash the count is huge and substr stops at the end. A
    // doubled slash after the folder gives an empty name, hence none.
    std::string name = path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size());
    if (name.empty())
        return std::nullopt;
    return name;
}

void VolumesFolder::setOverride(std::optional<std::string> folder, bool addStartupVolume) {
    if (folder) {
        // Paths inside the folder are compared as text, so keep its form canonical.
        while (folder->size() > 1 && folder->back() == '/')
            folder->pop_back();
        currentOverride().set(Override{*folder, addStartupVolume});
    } else
        currentOverride().set(std::nullopt);
}

} // namespace platform::volumes
