#include "install/engine/CopyDestination.h"

#include "install/fileops/GuardedFile.h"
#include "install/utils/IoError.h"

#include <system_error>

namespace install::engine {

CopyDestination::CopyDestination(const std::string& path)
    : entry_(fileops::GuardedFile::entryOf(path)), path_(path) {
    try {
        file_.emplace(entry_.parent.fd.get(), names_);
    } catch (const std::system_error& error) {
        throw utils::IoError(path_ + ": cannot create the copy: " + error.what());
    }
}

void CopyDestination::putInPlace() {
    // A copy whose last write failed goes in place all the same, so that verify finds it short rather
    // than an older whole one.
    std::optional<std::error_code> unwritten;
    try {
        file_->close();
    } catch (const std::system_error& error) {
        unwritten = error.code();
    }
    try {
        file_->putInPlace(entry_.name);
    } catch (const std::system_error& error) {
        throw utils::IoError(path_ + ": cannot put the copy in place: " + error.code().message());
    }
    if (unwritten)
        throw utils::IoError(path_ + ": cannot write: " + unwritten->message());
}

} // namespace install::engine
