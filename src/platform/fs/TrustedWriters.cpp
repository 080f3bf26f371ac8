#include "platform/fs/TrustedWriters.h"

#include "platform/fs/AccessAclWriters.h"

#include <grp.h>
#include <pwd.h>

#include <cstring>
#include <vector>

namespace platform::fs {

namespace {

constexpr uid_t ROOT = 0;

std::optional<uid_t> uidOfName(const char* name) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return found->pw_uid;
}

} // namespace

TrustedWriters::TrustedWriters(uid_t user) : user_(user) {}

TrustedWriters TrustedWriters::forUserName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return TrustedWriters(ROOT);
    return TrustedWriters(uidOfName(name.c_str()).value_or(ROOT));
}

bool TrustedWriters::isTrusted(uid_t uid) const {
    return uid == ROOT || uid == user_;
}

bool TrustedWriters::guardsFile(int fileFd, const struct stat& file) const {
    return !otherWriter(fileFd, file);
}

// The mode's bits for others are the ACL's entry for others, so "everyone" is read from the mode
// alone, before the ACL is.
std::optional<TrustedWriters::OtherWriter> TrustedWriters::otherWriter(int fd,
                                                                       const struct stat& status) const {
    using Kind = OtherWriter::Kind;
    if (!isTrusted(status.st_uid))
        return OtherWriter{Kind::Owner, status.st_uid};
    if (status.st_mode & S_IWOTH)
        return OtherWriter{Kind::Everyone};
    const AccessAclWriters writers = AccessAclWriters::of(fd, status);
    if (!writers.readable())
        return OtherWriter{Kind::UnreadableAcl, 0, writers.error()};
    if (writers.owningGroup() && groupHasOthers(status.st_gid))
        return OtherWriter{Kind::OwningGroup, status.st_gid};
    for (uid_t user : writers.users())
        if (!isTrusted(user))
            return OtherWriter{Kind::NamedUser, user};
    for (gid_t group : writers.groups())
        if (groupHasOthers(group))
            return OtherWriter{Kind::NamedGroup, group};
    return std::nullopt;
}

bool TrustedWriters::guardsFolder(int folderFd, const struct stat& folder) const {
    return guardsFile(folderFd, folder);
}

bool TrustedWriters::guardsEntry(int folderFd, const struct stat& folder, uid_t entryOwner) const {
    if (guardsFolder(folderFd, folder))
        return true;
    // In a sticky folder only the entry's owner, the folder's owner and root may remove or rename it.
    return (folder.st_mode & S_ISVTX) && isTrusted(folder.st_uid) && isTrusted(entryOwner);
}

bool TrustedWriters::groupHasOthers(gid_t group) const {
    std::lock_guard guard(lock_);
    if (auto known = groups_.find(group); known != groups_.end())
        return known->second;

    bool others = false;
    std::vector<char> buffer(65536);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        // A group nobody can name could still have members we cannot see.
        others = true;
    } else {
        for (char** member = found->gr_mem; member && *member && !others; ++member) {
            auto uid = uidOfName(*member);
            others = !uid || !isTrusted(*uid);
        }
    }
    // Those whose login group it is belong to it without being listed.
    ::setpwent();
    while (!others) {
        passwd* user = ::getpwent();
        if (!user)
            break;
        others = user->pw_gid == group && !isTrusted(user->pw_uid);
    }
    ::endpwent();
    groups_[group] = others;
    return others;
}

} // namespace platform::fs
