#include "platform/fs/GuardedResolver.h"

#include "platform/fs/PathError.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace platform::fs {

namespace {

// As many links as the kernel itself follows on one path.
constexpr int MAX_LINKS = 40;

// An empty path names nothing, as it does for the kernel; taking it from the working folder as well
// would let a removal given "" remove that folder.
void refuseUnnamed(const std::string& path) {
    if (path.empty())
        throw PathError("\"\"", "an empty path names nothing", ENOENT);
    if (path.find('\0') != std::string::npos)
        throw PathError(path, "holds a zero byte", EINVAL);
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd)
        throw PathError(path, "the working folder cannot be named", errno);
    return std::string(cwd.get()) + "/" + path;
}

void appendComponents(const std::string& path, std::deque<std::string>& into, bool atFront) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    if (atFront)
        into.insert(into.begin(), parts.begin(), parts.end());
    else
        into.insert(into.end(), parts.begin(), parts.end());
}

GuardedResolver::Folder openRoot() {
    GuardedResolver::Folder root;
    root.fd = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.fd || ::fstat(root.fd.get(), &root.status) != 0)
        throw PathError("/", "cannot be opened", errno);
    return root;
}

std::string readLink(int linkFd, const std::string& spelled) {
    char target[PATH_MAX];
    ssize_t length = ::readlinkat(linkFd, "", target, sizeof target);
    if (length < 0)
        throw PathError(spelled, "cannot read the link", errno);
    if (length == 0 || static_cast<std::size_t>(length) >= sizeof target)
        throw PathError(spelled, "the link's target cannot be used", ENAMETOOLONG);
    return std::string(target, static_cast<std::size_t>(length));
}

} // namespace

GuardedResolver::Folder GuardedResolver::folder(const std::string& path) const {
    return walk(path, false);
}

GuardedResolver::Folder GuardedResolver::makeFolders(const std::string& path) const {
    return walk(path, true);
}

GuardedResolver::Entry GuardedResolver::entry(const std::string& path) const {
    refuseUnnamed(path);
    std::string full = absolute(path);
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    std::size_t slash = full.rfind('/');
    std::string name = full.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        throw PathError(path, "names no entry of a folder", EINVAL);
    return Entry{walk(slash == 0 ? std::string("/") : full.substr(0, slash), false), std::move(name)};
}

// Each component is opened as itself (O_PATH | O_NOFOLLOW) and looked at through that descriptor, so
// the link that is judged is the link that is read, and the folder that is entered is the folder that
// was checked. Every folder on the way stays open, so ".." goes back to where the walk really came
// from rather than to whatever another user has since made the parent of a moved folder.
GuardedResolver::Folder GuardedResolver::walk(const std::string& path, bool create) const {
    refuseUnnamed(path);
    std::deque<std::string> pending;
    appendComponents(absolute(path), pending, false);
    std::vector<Folder> chain;
    chain.push_back(openRoot());
    std::string spelled; // how far the walk has come, for error lines
    int links = 0;

    while (!pending.empty()) {
        std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (chain.size() > 1)
                chain.pop_back();
            spelled += "/..";
            continue;
        }
        const Folder& here = chain.back();
        std::string at = spelled + "/" + name;
        Descriptor fd(::openat(here.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!fd && errno == ENOENT && create) {
            if (::mkdirat(here.fd.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
                throw PathError(at, "cannot make the folder", errno);
            fd = Descriptor(::openat(here.fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!fd)
            throw PathError(at, "cannot be reached", errno);
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0)
            throw PathError(at, "cannot be looked at", errno);

        if (S_ISLNK(status.st_mode)) {
            if (!trust_.guardsEntry(here.fd.get(), here.status, status.st_uid))
                throw PathError(at, "is a symbolic link in a folder that others may change; not following it",
                                ELOOP);
            if (++links > MAX_LINKS)
                throw PathError(at, "leads through too many links", ELOOP);
            std::string target = readLink(fd.get(), at);
            if (target[0] == '/')
                chain.resize(1);
            appendComponents(target, pending, true);
            spelled = at + " -> " + target;
            continue;
        }
        if (!S_ISDIR(status.st_mode))
            throw PathError(at, "is not a folder", ENOTDIR);
        spelled = std::move(at);
        chain.push_back(Folder{std::move(fd), status});
    }
    return std::move(chain.back());
}

} // namespace platform::fs
