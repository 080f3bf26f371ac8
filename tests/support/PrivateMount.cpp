#include "support/PrivateMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {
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
                           const std::string& data)
    : folder_(folder), error_(enterOwnMountNamespace()) {
    if (!error_.empty())
        return;
    if (::mount(type.c_str(), folder.c_str(), type.c_str(), flags, data.empty() ? nullptr : data.c_str()) !=
        0)
        error_ = "mount -t " + type + ": " + std::strerror(errno);
}

PrivateMount::~PrivateMount() {
    if (mounted())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

} // namespace testsupport
