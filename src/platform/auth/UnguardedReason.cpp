#include "platform/auth/UnguardedReason.h"

#include <grp.h>
#include <pwd.h>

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

std::string UnguardedReason::of(const struct stat& status, const fs::TrustedWriters& trust) {
    if (!trust.isTrusted(status.st_uid))
        return "is owned by " + userName(status.st_uid);
    if (status.st_mode & S_IWOTH)
        return "is writable by everyone";
    if (status.st_mode & S_IWGRP)
        return "is writable by group " + groupName(status.st_gid) + ", which has other members";
    return "can be changed by someone else";
}

} // namespace platform::auth
