#pragma once

#include "install/fileops/InodeIdentity.h"

namespace install::fileops {

// The files and links this process has put in place, for as long as it runs. In a folder that others
// may change, root gives owner and mode only to what it made there itself: anyone who may add
// entries to that folder can give any file they reach a second name in it, and a link count looked at
// after the entry was opened proves nothing, since the other name may be gone by then. Safe to use
// from any thread.
struct MadeInodes {
    static void remember(const InodeIdentity& made);
    static bool knows(const InodeIdentity& entry);
};

} // namespace install::fileops
