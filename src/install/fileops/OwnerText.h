#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace install::fileops {

// An owner as chown takes it: "user", "user:group", "user:" (the user's login group) or ":group",
// each part a name or a number.
struct OwnerText {
    struct Ids {
        uid_t user = static_cast<uid_t>(-1); // -1 leaves it as it is
        gid_t group = static_cast<gid_t>(-1);
    };
    // None when a part names nobody.
    static std::optional<Ids> parse(const std::string& owner);
};

} // namespace install::fileops
