#pragma once

#include "platform/fs/Descriptor.h"
#include "platform/fs/TrustedWriters.h"

#include <sys/stat.h>

#include <string>

namespace platform::fs {

// Reaches a path one component at a time, each opened beneath the descriptor of the folder before
// it without following a link (O_PATH | O_NOFOLLOW), so that what is finally acted on is what was
// checked on the way, whatever another user renames meanwhile. A symbolic link on the way is
// followed only where `TrustedWriters` says its folder guards it; anywhere else (inside a tree that
// everybody may write, say) reaching the path fails. ".." steps back to the folder the walk came
// from, never further up than "/". Paths are absolute; a relative one is taken from the working
// folder. Every failure is a `PathError` naming the path.
class GuardedResolver {
public:
    explicit GuardedResolver(const TrustedWriters& trust) : trust_(trust) {}

    struct Folder {
        Descriptor fd;         // O_PATH | O_DIRECTORY
        struct stat status {}; // of that folder
    };
    // The folder the path names, its last component included.
    Folder folder(const std::string& path) const;
    // The same, making each missing folder on the way (mode 0777 less the umask), as "mkdir -p".
    Folder makeFolders(const std::string& path) const;

    struct Entry {
        Folder parent;    // the folder that holds the entry
        std::string name; // the entry's name in it; never "", "." or ".."
    };
    // The folder that holds the path's last component, and that component's name. The last
    // component itself is not looked at, so it may be missing, a link, anything. Trailing "/" are
    // ignored: "a/b/" names the entry "b" of "a".
    Entry entry(const std::string& path) const;

private:
    Folder walk(const std::string& path, bool create) const;

    const TrustedWriters& trust_;
};

} // namespace platform::fs
