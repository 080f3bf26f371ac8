#include "support/BindMount.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {
// Whether this process has left the mount namespace of the one that started it.
bool inOwnMountNamespace() {
    struct stat own {};
    struct stat starter {};
    const std::string starterNamespace = "/proc/" + std::to_string(::getppid()) + "/ns/mnt";
    return ::stat("/proc/self/ns/mnt", &own) == 0 && ::stat(starterNamespace.c_str(), &starter) == 0 &&
           own.st_ino != starter.st_ino;
}
} // namespace

BindMount::BindMount(const std::string& source, const std::string& at) : at_(at) {
    if (!inOwnMountNamespace())
        error_ = "not in a mount namespace of the test's own: make a PrivateMount first";
    else if (::mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
        error_ = std::string("mount --bind: ") + std::strerror(errno);
}

BindMount::~BindMount() {
    if (mounted())
        ::umount2(at_.c_str(), MNT_DETACH);
}

} // namespace testsupport
