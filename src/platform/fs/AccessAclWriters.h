#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

namespace platform::fs {

// Who an entry's POSIX access ACL lets change it, the mask applied. With an ACL the mode's group bits
// are only the mask: the owning group's own right and the users and groups the ACL names are read
// from the ACL itself. Where the file system keeps no ACLs, the mode bits are all there is. Write for
// everyone is not read here: the ACL's entry for others is the mode's bits for others.
class AccessAclWriters {
public:
    // Reads the ACL of the entry `fd` refers to (O_PATH will do); `status` is the entry's, for a file
    // system without ACLs. When the ACL cannot be read for any other reason, `readable()` is false
    // and nothing else is known.
    static AccessAclWriters of(int fd, const struct stat& status);

    bool readable() const { return error_ == 0; }
    // errno of the failed read when not readable.
    int error() const { return error_; }

    bool owningGroup() const { return owningGroup_; }
    // Named users and groups with write, the owner's own entry left out.
    const std::vector<uid_t>& users() const { return users_; }
    const std::vector<gid_t>& groups() const { return groups_; }

private:
    int error_ = 0;
    bool owningGroup_ = false;
    std::vector<uid_t> users_;
    std::vector<gid_t> groups_;
};

} // namespace platform::fs
