#include "support/FolderChain.h"

#include "support/AsNobody.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace testsupport {

FolderChain::FolderChain(std::string parent, std::string name, std::size_t levels, const std::string& user)
    : parent_(std::move(parent)), name_(std::move(name)) {
    auto make = [&] {
        int folder = ::open(parent_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t level = 0; folder >= 0 && level < levels; ++level) {
            const int next =
                ::mkdirat(folder, name_.c_str(), 0755) == 0
                    ? ::openat(folder, name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                    : -1;
            ::close(folder);
            folder = next;
        }
        return folder >= 0 && ::close(folder) == 0;
    };
    const bool made = user.empty() ? make() : asUser(user, make);
    if (!made)
        throw std::runtime_error((user.empty() ? "this process" : user) + " could not make a chain of " +
                                 std::to_string(levels) + " folders in " + parent_);
}

FolderChain::~FolderChain() {
    // The second level moves up into the first one's place, again and again: the path stays short.
    const int parent = ::open(parent_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return;
    const std::string moved = "." + name_ + ".moving";
    std::error_code ignored;
    struct stat status {};
    while (::fstatat(parent, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) {
        const int first = ::openat(parent, name_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const bool deeper =
            first >= 0 && ::fstatat(first, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode) && ::renameat(first, name_.c_str(), parent, moved.c_str()) == 0;
        if (first >= 0)
            ::close(first);
        // What else the first level held is near the top, where a path is short.
        std::filesystem::remove_all(top(), ignored);
        if (!deeper || ::renameat(parent, moved.c_str(), parent, name_.c_str()) != 0)
            break;
    }
    ::close(parent);
}

} // namespace testsupport
