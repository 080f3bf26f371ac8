#include "install/fileops/GuardedFile.h"

#include "install/fileops/Confinement.h"
#include "install/utils/IoError.h"
#include "platform/fs/PathError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace install::fileops {

platform::fs::GuardedResolver::Entry GuardedFile::entryOf(const std::string& path) {
    try {
        return Confinement::resolver().entry(path);
    } catch (const platform::fs::PathError& error) {
        throw utils::IoError(path + ": not reached: " + error.what());
    }
}

int GuardedFile::openRegular(const std::string& path) {
    platform::fs::GuardedResolver::Entry entry = entryOf(path);
    // O_NONBLOCK so that opening a FIFO nobody writes returns at once, to be refused below; on the
    // regular file that is kept it changes nothing.
    int fd =
        ::openat(entry.parent.fd.get(), entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            throw utils::IoError(path + ": a symbolic link; not following it");
        throw utils::IoError(path + ": cannot open: " + std::strerror(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw utils::IoError(path + ": not a regular file; not reading it");
    }
    return fd;
}

} // namespace install::fileops
