#pragma once

#include <optional>
#include <string>
#include <vector>

namespace install::engine {

// The checks that keep an extraction run as root inside its destination folder. The installed tree
// is writable by every local user, and archives may come damaged or hostile, so an archive is only
// extracted when no entry could land outside the folder.
struct ExtractionGuard {
    // An entry name that points outside any folder it is extracted into: absolute, or holding a ".."
    // component. "\" counts as a separator too, since the extraction tool turns it into "/" for
    // archives made on some systems.
    static bool isUnsafeName(const std::string& name);

    struct Link {
        std::string entry; // the entry's name as stored
        std::string path;  // the link on the way to it
    };
    // The first existing path under `folder` on the way to one of the entries (each entry's own path
    // included) that is a symbolic link whose target does not lie inside `folder`; a link that does
    // not resolve counts as leading outside. None when every entry stays inside.
    static std::optional<Link> linkLeadingOutside(const std::string& folder,
                                                  const std::vector<std::string>& names);

    // The name made printable on one line: control characters as "\xNN".
    static std::string printable(const std::string& name);
};

} // namespace install::engine
