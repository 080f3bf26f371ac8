#include "platform/auth/UnguardedReason.h"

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
    using Kind = fs::TrustedWriters::OtherWriter::Kind;
    const auto writer = trust.otherWriter(fd, status);
    if (!writer)
        return "can be changed by someone else";
    switch (writer->kind) {
    case Kind::Owner:
        return "is owned by " + userName(writer->id);
    case Kind::Everyone:
        return "is writable by everyone";
    case Kind::UnreadableAcl:
        return std::string("has an ACL that cannot be read: ") + std::strerror(writer->error);
    case Kind::OwningGroup:
        return "is writable by group " + groupName(writer->id) + ", which has other members";
    case Kind::NamedUser:
        return "grants write to " + userName(writer->id) + " through its ACL";
    case Kind::NamedGroup:
        return "grants write to group " + groupName(writer->id) +
               ", which has other members, through its ACL";
    }
    return "can be changed by someone else";
}

} // namespace platform::auth
