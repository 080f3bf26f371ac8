#include "install/fileops/NewFile.h"

#include "install/fileops/MadeInodes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace install::fileops {

namespace {

[[noreturn]] void fail(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

} // namespace

NewFile::NewFile(int folder, TemporaryEntryName& names) : folder_(folder) {
    // O_EXCL fails on whatever stands at the name, a link included, which it never follows.
    temporary_ = names.makeUnder([&](const std::string& name) {
        file_ = platform::fs::Descriptor(
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        return static_cast<bool>(file_);
    });
    try {
        // From the descriptor of the file just created: its name may lead elsewhere by now.
        identity_ = InodeIdentity::of(file_.get());
    } catch (...) {
        ::unlinkat(folder_, temporary_.c_str(), 0);
        throw;
    }
}

NewFile::~NewFile() {
    if (!temporary_.empty())
        ::unlinkat(folder_, temporary_.c_str(), 0);
}

void NewFile::close() {
    if (file_ && ::close(file_.release()) != 0)
        fail(errno, "cannot write it");
}

void NewFile::putInPlace(const std::string& name) {
    close();
    const std::string temporary = std::move(temporary_);
    temporary_.clear();
    putInPlace(folder_, temporary, name, identity_);
}

void NewFile::putInPlace(int folder, const std::string& temporary, const std::string& name,
                         const InodeIdentity& made) {
    // rename replaces anything but a folder, and never follows or opens what it replaces.
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        fail(error, "cannot put it in place");
    }
    MadeInodes::remember(made);
}

} // namespace install::fileops
