#include "platform/folders/ApplicationsFolder.h"

#include "platform/sync/LockedSlot.h"

#include <sys/stat.h>

#include <optional>

namespace platform::folders {

namespace {

sync::LockedSlot<std::optional<std::string>>& currentOverride() {
    static sync::LockedSlot<std::optional<std::string>> value;
    return value;
}

bool isFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string ApplicationsFolder::path() {
    if (auto fixed = currentOverride().get())
        return *fixed;
    return isFolder(MAC_FOLDER) ? MAC_FOLDER : LINUX_FOLDER;
}

void ApplicationsFolder::setOverride(std::optional<std::string> folder) {
    currentOverride().set(std::move(folder));
}

} // namespace platform::folders
