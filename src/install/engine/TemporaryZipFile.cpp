#include "install/engine/TemporaryZipFile.h"

#include "install/utils/IoError.h"
#include "install/utils/PathUtils.h"
#include "platform/sync/LockedSlot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace install::engine {

namespace {

constexpr const char* SYSTEM_FOLDER = "/tmp";
constexpr const char* UNIQUE_PART = "XXXXXX";
constexpr const char* SUFFIX = ".zip";

platform::sync::LockedSlot<std::optional<std::string>>& folderOverride() {
    static platform::sync::LockedSlot<std::optional<std::string>> folder;
    return folder;
}

// The payload's name as the file name's beginning: without pattern characters, and short enough
// that the whole name stays within the file system's limit.
std::string namePrefix(const std::string& payloadPath) {
    std::string name = utils::PathUtils::name(payloadPath);
    for (char& c : name)
        if (c == '[' || c == '*' || c == '?' || c == '\\')
            c = '_';
    const std::size_t room = NAME_MAX - std::strlen(UNIQUE_PART) - std::strlen(SUFFIX);
    if (name.size() > room)
        name.resize(room);
    return name;
}

[[noreturn]] void fail(const std::string& path, const char* what) {
    throw utils::IoError(path + ": " + what + ": " + std::strerror(errno));
}

bool ownRegularFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

std::string TemporaryZipFile::folder() {
    return folderOverride().get().value_or(SYSTEM_FOLDER);
}

void TemporaryZipFile::setFolder(std::optional<std::string> folder) {
    folderOverride().set(std::move(folder));
}

std::string TemporaryZipFile::create(const std::string& payloadPath) {
    std::string path = utils::PathUtils::join(utils::PathUtils::absolute(folder()), namePrefix(payloadPath)) +
                       UNIQUE_PART + SUFFIX;
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // O_CREAT | O_EXCL underneath: an existing file or a link in the way makes it try another name.
    int fd = ::mkostemps(name.data(), static_cast<int>(std::strlen(SUFFIX)), O_CLOEXEC);
    if (fd < 0)
        fail(path, "cannot make the temporary zip");
    ::close(fd);
    return std::string(name.data());
}

bool TemporaryZipFile::isOwnFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && ownRegularFile(st);
}

int TemporaryZipFile::openForWriting(const std::string& path) {
    // Not truncated before it is known to be ours; O_NONBLOCK so that a FIFO put in its place is not
    // waited on.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path, "cannot open the temporary zip");
    struct stat st;
    if (::fstat(fd, &st) != 0 || !ownRegularFile(st)) {
        ::close(fd);
        errno = EPERM;
        fail(path, "not a temporary zip of this process's user");
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        fail(path, "cannot write the temporary zip");
    }
    return fd;
}

} // namespace install::engine
