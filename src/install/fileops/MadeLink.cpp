#include "install/fileops/MadeLink.h"

#include "platform/fs/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace install::fileops {

std::optional<InodeIdentity> MadeLink::identify(int folder, const std::string& name,
                                                const std::string& target) {
    platform::fs::Descriptor link(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!link || ::fstat(link.get(), &status) != 0)
        return std::nullopt;
    // Only a link the helper's own user made can be its own, and only one with no second name, which
    // no one else can give it without having linked one of their own or of root's there instead.
    if (status.st_uid != ::geteuid() || status.st_nlink != 1)
        return std::nullopt;
    // Read from the descriptor, so that it is the target of the link just looked at; anything but a
    // link has no target to read.
    std::vector<char> read(PATH_MAX + 1);
    ssize_t length = ::readlinkat(link.get(), "", read.data(), read.size());
    if (length < 0 || std::string(read.data(), static_cast<std::size_t>(length)) != target)
        return std::nullopt;
    try {
        return InodeIdentity::of(link.get());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace install::fileops
