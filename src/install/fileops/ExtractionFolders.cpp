#include "install/fileops/ExtractionFolders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace install::fileops {

using platform::fs::Descriptor;

namespace {

constexpr mode_t folderOnTheWay = 0755;

// The first `count` parts as one relative path.
std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            path += '/';
        path += parts[i];
    }
    return path;
}

// O_DIRECTORY with O_NOFOLLOW fails on a link, a file, anything but a real folder.
Descriptor openFolder(int parent, const std::string& name) {
    return Descriptor(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Empty, with errno set, when the folder can be neither opened nor made.
Descriptor openOrMake(int parent, const std::string& name, mode_t mode) {
    Descriptor folder = openFolder(parent, name);
    if (folder || errno != ENOENT)
        return folder;
    // Another thread, or another user, may make it first: what is there then is opened like anything
    // found on the way, and refused unless it is a real folder.
    if (::mkdirat(parent, name.c_str(), mode) != 0 && errno != EEXIST)
        return folder;
    return openFolder(parent, name);
}

} // namespace

ExtractionFolders::ExtractionFolders(int root, std::size_t keep) : root_(root), keep_(keep) {}

ExtractionFolders::Start ExtractionFolders::deepestKept(const std::vector<std::string>& parts) const {
    for (std::size_t depth = parts.size(); depth > 0 && !kept_.empty(); --depth) {
        auto found = kept_.find(joined(parts, depth));
        if (found != kept_.end())
            return {found->second.get(), depth};
    }
    return {root_, 0};
}

Descriptor ExtractionFolders::walk(Start start, const std::vector<std::string>& parts, mode_t lastMode) {
    Descriptor current;
    int parent = start.fd;
    for (std::size_t i = start.depth; i < parts.size(); ++i) {
        current = openOrMake(parent, parts[i], i + 1 == parts.size() ? lastMode : folderOnTheWay);
        if (!current)
            throw std::system_error(errno, std::generic_category(), joined(parts, i + 1));
        parent = current.get();
    }
    return current;
}

void ExtractionFolders::make(const std::vector<std::string>& parts, mode_t mode) {
    Start start = deepestKept(parts);
    if (start.depth == parts.size())
        return;
    Descriptor made = walk(start, parts, mode);
    if (kept_.size() < keep_)
        kept_.emplace(joined(parts, parts.size()), std::move(made));
}

ExtractionFolders::Folder ExtractionFolders::reach(const std::vector<std::string>& parts) const {
    Start start = deepestKept(parts);
    if (start.depth == parts.size())
        return Folder(start.fd);
    return Folder(walk(start, parts, folderOnTheWay));
}

} // namespace install::fileops
