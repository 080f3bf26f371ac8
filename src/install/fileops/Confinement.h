#pragma once

#include "platform/fs/GuardedResolver.h"

#include <string>

namespace install::fileops {

// The one rule by which this process reaches the paths it acts on: links are followed only where
// nobody but root and the installing user could have placed them. The helper names the installing
// user once, from its task list, before its first task; until then (and in the interface) the
// process's real user is the one trusted besides root.
struct Confinement {
    static void forInstallingUser(const std::string& name);
    static const platform::fs::GuardedResolver& resolver();
    // Who besides root may change what the resolver reaches: root and the installing user.
    static const platform::fs::TrustedWriters& trust();
    // A path that reaches exactly the file open as `fd`, however it was reached, for calls that take
    // only paths.
    static std::string pathOf(int fd);
};

} // namespace install::fileops
