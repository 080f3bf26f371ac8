#include "install/engine/CopyDestination.h"

#include "install/fileops/MadeInodes.h"
#include "install/fileops/TemporaryEntryName.h"
#include "install/utils/IoError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace install::engine {

namespace {

[[noreturn]] void failOn(const std::string& path, const char* what, int error) {
    throw utils::IoError(path + ": " + what + ": " + std::strerror(error));
}

} // namespace

CopyDestination::CopyDestination(platform::fs::GuardedResolver::Entry entry, std::string path)
    : entry_(std::move(entry)), path_(std::move(path)) {
    const int folder = entry_.parent.fd.get();
    try {
        temporary_ = fileops::TemporaryEntryName().makeUnder([&](const std::string& name) {
            file_ = platform::fs::Descriptor(
                ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            return static_cast<bool>(file_);
        });
        // From the descriptor of the file just created: its name may lead elsewhere by now.
        identity_ = fileops::InodeIdentity::of(file_.get());
    } catch (const std::system_error& error) {
        if (!temporary_.empty())
            ::unlinkat(folder, temporary_.c_str(), 0);
        throw utils::IoError(path_ + ": cannot create the copy: " + error.what());
    }
}

CopyDestination::~CopyDestination() {
    if (!temporary_.empty())
        ::unlinkat(entry_.parent.fd.get(), temporary_.c_str(), 0);
}

void CopyDestination::putInPlace() {
    if (temporary_.empty())
        return;
    const int folder = entry_.parent.fd.get();
    const bool closed = ::close(file_.release()) == 0;
    const int closeError = errno;
    // rename replaces anything but a folder, and never follows or opens what it replaces.
    if (::renameat(folder, temporary_.c_str(), folder, entry_.name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary_.c_str(), 0);
        temporary_.clear();
        failOn(path_, "cannot put the copy in place", error);
    }
    temporary_.clear();
    fileops::MadeInodes::remember(identity_);
    if (!closed)
        failOn(path_, "cannot write", closeError);
}

} // namespace install::engine
