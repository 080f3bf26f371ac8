#include "platform/folders/ApplicationsFolder.h"

#include <sys/stat.h>

#include <mutex>

namespace platform::folders {

namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string>& currentOverride() {
    static std::optional<std::string> value;
    return value;
}

bool isFolder(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string ApplicationsFolder::path() {
    {
        std::lock_guard guard(overrideLock());
        if (currentOverride())
            return *currentOverride();
    }
    return isFolder(MAC_FOLDER) ? MAC_FOLDER : LINUX_FOLDER;
}

void ApplicationsFolder::setOverride(std::optional<std::string> folder) {
    std::lock_guard guard(overrideLock());
    currentOverride() = std::move(folder);
}

} // namespace platform::folders
