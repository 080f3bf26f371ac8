#include "platform/auth/UnguardedReason.h"

#include "platform/fs/AccessAclWriters.h"

#include <grp.h>
#include <pwd.h>

#include <cstring>
#include <vector>

namespace platform::auth {

namespace {

std::string userName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::string groupName(gid_t gid) {
    std::vector<char> buffer(65536);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

} // namespace

std::string UnguardedReason::of(int fd, const struct stat& status, const fs::TrustedWriters& trust) {
    if (!trust.isTrusted(status.st_uid))
        return "is owned by " + userName(status.st_uid);
    if (status.st_mode & S_IWOTH)
        return "is writable by everyone";
    const fs::AccessAclWriters writers = fs::AccessAclWriters::of(fd, status);
    if (!writers.readable())
        return std::string("has an ACL that cannot be read: ") + std::strerror(writers.error());
    if (writers.everyone())
        return "is writable by everyone";
    if (writers.owningGroup() && trust.groupHasOthers(status.st_gid))
        return "is writable by group " + groupName(status.st_gid) + ", which has other members";
    for (uid_t user : writers.users())
        if (!trust.isTrusted(user))
            return "grants write to " + userName(user) + " through its ACL";
    for (gid_t group : writers.groups())
        if (trust.groupHasOthers(group))
            return "grants write to group " + groupName(group) + ", which has other members, through its ACL";
    return "can be changed by someone else";
}

} // namespace platform::auth
