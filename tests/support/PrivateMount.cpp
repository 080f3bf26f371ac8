#include "support/PrivateMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace testsupport {

namespace {
// Whether `path` names a place strictly below `folder`.
bool liesInside(const std::string& path, const std::string& folder) {
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

// Once per process: a namespace of its own whose mounts do not propagate back to the system's.
std::string enterOwnMountNamespace() {
    static std::string error = [] {
        if (::geteuid() != 0)
            return std::string("mounting needs root");
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return error;
}
} // namespace

PrivateMount::PrivateMount(const std::string& type, const std::string& folder, unsigned long flags,
                           const std::string& data, const std::vector<std::string>& keptVisible)
    : folder_(folder), error_(enterOwnMountNamespace()) {
    if (!error_.empty())
        return;
    // Opened before the mount hides them; a folder inside another kept one comes back with it.
    std::vector<std::pair<std::string, int>> kept;
    for (const std::string& path : keptVisible) {
        if (!liesInside(path, folder))
            continue;
        bool covered = false;
        for (const std::string& other : keptVisible)
            covered = covered || (other != path && liesInside(path, other) && liesInside(other, folder));
        if (covered)
            continue;
        const int descriptor = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0)
            kept.emplace_back(path, descriptor);
    }
    if (::mount(type.c_str(), folder.c_str(), type.c_str(), flags, data.empty() ? nullptr : data.c_str()) !=
        0)
        error_ = "mount -t " + type + ": " + std::strerror(errno);
    for (const auto& [path, descriptor] : kept) {
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        const std::string source = "/proc/self/fd/" + std::to_string(descriptor);
        if (error_.empty() && ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            error_ = "binding " + path + " back: " + std::strerror(errno);
        ::close(descriptor);
    }
}

PrivateMount::~PrivateMount() {
    if (mounted())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

} // namespace testsupport
