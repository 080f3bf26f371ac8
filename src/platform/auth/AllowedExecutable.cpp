#include "platform/auth/AllowedExecutable.h"

#include "platform/auth/FolderAncestry.h"
#include "platform/auth/UnguardedReason.h"
#include "platform/fs/GuardedResolver.h"
#include "platform/fs/PathError.h"
#include "platform/fs/TrustedWriters.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace platform::auth {

namespace {

// Why the open file may not be run by root for `trust`'s user, or "" when it may.
std::string whyRefused(int file, const fs::GuardedResolver::Folder& parent, const fs::TrustedWriters& trust) {
    struct stat status {};
    if (::fstat(file, &status) != 0)
        return std::string("it cannot be looked at: ") + std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (!trust.guardsFile(file, status))
        return "it " + UnguardedReason::of(file, status, trust);
    return FolderAncestry::whyUnguarded(parent.fd.get(), parent.status, status.st_uid, trust);
}

} // namespace

AllowedExecutable::AllowedExecutable(std::string path, uid_t user) : path_(std::move(path)) {
    fs::TrustedWriters trust(user);
    try {
        fs::GuardedResolver::Entry entry = fs::GuardedResolver(trust).entry(path_);
        // Non-blocking, so that a FIFO in its place is refused rather than waited on.
        fs::Descriptor file(
            ::openat(entry.parent.fd.get(), entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
        if (!file) {
            refusal_ = errno == ELOOP ? std::string("it is a symbolic link")
                                      : std::string("it cannot be opened: ") + std::strerror(errno);
            return;
        }
        refusal_ = whyRefused(file.get(), entry.parent, trust);
        if (refusal_.empty())
            file_ = std::move(file);
    } catch (const fs::PathError& error) {
        refusal_ = std::string("it cannot be reached: ") + error.what();
    }
}

} // namespace platform::auth
