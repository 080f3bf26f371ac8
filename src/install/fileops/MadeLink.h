#pragma once

#include "install/fileops/InodeIdentity.h"

#include <optional>
#include <string>

namespace install::fileops {

// A symbolic link just made with symlinkat, told apart from whatever another user may have put at
// its name since: in a folder others may change, the name can lead to something else a moment after
// the link was made, a second name of a file of root's, say.
struct MadeLink {
    // The link `name` in `folder`, when it is still a link of this process's effective user, with no
    // other name, leading to `target`; none when anything else stands there.
    static std::optional<InodeIdentity> identify(int folder, const std::string& name,
                                                 const std::string& target);
};

} // namespace install::fileops
