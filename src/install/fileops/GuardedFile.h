#pragma once

#include "platform/fs/GuardedResolver.h"

#include <string>

namespace install::fileops {

// Files that the helper reads, possibly as root, from places another user may have prepared: the
// CD's files, the payload. Only a regular file that is the named entry itself is read: never what a
// link leads to (a link to a file only root may read would hand its content to whoever placed the
// link), never a FIFO or device, which could hold the reader up for good or never end.
struct GuardedFile {
    // The entry `path` names, reached through the process's resolver: the folder that holds it, checked
    // on the way, and its name there. Throws utils::IoError "<path>: not reached: <why>".
    static platform::fs::GuardedResolver::Entry entryOf(const std::string& path);

    // Opens `path` for reading, reached beneath the checked folder that holds it, and answers the
    // descriptor (close-on-exec; O_NONBLOCK, which a regular file ignores), which the caller owns. Throws
    // utils::IoError naming the path and why it was refused.
    static int openRegular(const std::string& path);
};

} // namespace install::fileops
