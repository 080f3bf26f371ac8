#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform::fs {

// Who may change the entries of a folder without being root or the one user an operation works for.
// Root follows a symbolic link, or runs a file, only where nobody else could have put it there or
// could swap it for another: anyone else who can write the folder that holds it could.
class TrustedWriters {
public:
    // Root and `user`.
    explicit TrustedWriters(uid_t user);
    // Root and the user of that name, looked up once; a name no account has leaves root alone.
    static TrustedWriters forUserName(const std::string& name);

    uid_t user() const { return user_; }
    bool isTrusted(uid_t uid) const;

    // Each takes a descriptor of the entry (O_PATH will do) beside its status, for what the mode bits
    // alone do not say: the entry's access ACL may grant write to other users and groups. An ACL that
    // cannot be read is taken to grant write to anyone.

    // True when no one but root and the user can add, remove or rename entries of the folder: it is
    // owned by one of them, not writable by others, writable by its group only when that group has no
    // member but root and the user, and its ACL grants write to no other user and no such group.
    bool guardsFolder(int folderFd, const struct stat& folder) const;
    // True when an entry owned by `entryOwner` cannot be replaced by anyone else: the folder guards
    // its entries, or it is sticky (as /tmp is), owned by root or the user, and the entry is owned by
    // root or the user, so that only they may remove or rename it.
    bool guardsEntry(int folderFd, const struct stat& folder, uid_t entryOwner) const;
    // True when a file's own content can be changed by no one but root and the user.
    bool guardsFile(int fileFd, const struct stat& file) const;

    // The first of those who may change the entry besides root and the user, in the order the
    // checks above take them; nothing when there is none. For saying why an entry is not trusted.
    struct OtherWriter {
        enum class Kind { Owner, Everyone, UnreadableAcl, OwningGroup, NamedUser, NamedGroup };
        Kind kind;
        unsigned id = 0; // the user or group, for Owner, OwningGroup, NamedUser and NamedGroup
        int error = 0;   // for UnreadableAcl
    };
    std::optional<OtherWriter> otherWriter(int fd, const struct stat& status) const;

private:
    // True when someone other than root and the user belongs to the group, as a named member or by
    // having it as their login group. Asked once per group.
    bool groupHasOthers(gid_t group) const;

    uid_t user_;
    mutable std::mutex lock_;
    mutable std::map<gid_t, bool> groups_;
};

} // namespace platform::fs
