#pragma once

#include "platform/fs/Descriptor.h"

#include <sys/types.h>

#include <string>

namespace platform::auth {

// The one program the trampoline runs, opened once when the trampoline starts and checked then.
// Every start executes this descriptor, so what runs as root is the file that was checked, whatever
// is renamed into its place later.
class AllowedExecutable {
public:
    // Opens `path` for a trampoline working for `user`. It may be run when it is a regular file that
    // no one but root and `user` can change, in a folder (and folders above) where no one else can
    // add, remove or rename entries; otherwise it stays closed and `refusal()` says why.
    AllowedExecutable(std::string path, uid_t user);

    const std::string& path() const { return path_; }
    // -1 when refused. Open without CLOEXEC: a "#!" script run through it is read by its
    // interpreter through /dev/fd.
    int descriptor() const { return file_.get(); }
    // Why it may not be run, as "it is owned by nobody"; empty when it may.
    const std::string& refusal() const { return refusal_; }

private:
    std::string path_;
    fs::Descriptor file_;
    std::string refusal_;
};

} // namespace platform::auth
