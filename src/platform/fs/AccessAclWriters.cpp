#include "platform/fs/AccessAclWriters.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform::fs {

namespace {

struct AclFree {
    void operator()(void* object) const { ::acl_free(object); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// acl_get_fd fails on an O_PATH descriptor, which is all the resolver holds of a folder; the kernel's
// link for the descriptor reaches the very inode, whatever has since been renamed along its path.
Acl readAcl(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1)
        return nullptr;
    if (!(flags & O_PATH))
        return Acl(::acl_get_fd(fd));
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return Acl(::acl_get_file(link.c_str(), ACL_TYPE_ACCESS));
}

// Whether the entry grants write, or nothing when its permissions cannot be read.
std::optional<bool> writes(acl_entry_t entry) {
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0)
        return std::nullopt;
    const int granted = ::acl_get_perm(permissions, ACL_WRITE);
    if (granted < 0)
        return std::nullopt;
    return granted == 1;
}

template <typename Id> std::optional<Id> qualifierOf(acl_entry_t entry) {
    void* qualifier = ::acl_get_qualifier(entry);
    if (!qualifier)
        return std::nullopt;
    const Id id = *static_cast<Id*>(qualifier);
    ::acl_free(qualifier);
    return id;
}

} // namespace

AccessAclWriters AccessAclWriters::of(int fd, const struct stat& status) {
    AccessAclWriters writers;
    errno = 0;
    const Acl acl = readAcl(fd);
    if (!acl) {
        if (errno == ENOTSUP) {
            writers.owningGroup_ = status.st_mode & S_IWGRP;
        } else {
            writers.error_ = errno ? errno : EIO;
        }
        return writers;
    }

    // An ACL of the three mode entries alone has no mask, and nothing is masked then.
    bool maskWrites = true;
    bool groupEntryWrites = false;
    acl_entry_t entry = nullptr;
    int got = ::acl_get_entry(acl.get(), ACL_FIRST_ENTRY, &entry);
    for (; got == 1; got = ::acl_get_entry(acl.get(), ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        const std::optional<bool> write = writes(entry);
        if (::acl_get_tag_type(entry, &tag) != 0 || !write)
            break;
        if (tag == ACL_MASK)
            maskWrites = *write;
        if (!*write)
            continue;
        if (tag == ACL_GROUP_OBJ) {
            groupEntryWrites = true;
        } else if (tag == ACL_USER || tag == ACL_GROUP) {
            const std::optional<id_t> id =
                tag == ACL_USER ? qualifierOf<uid_t>(entry) : qualifierOf<gid_t>(entry);
            if (!id)
                break;
            (tag == ACL_USER ? writers.users_ : writers.groups_).push_back(*id);
        }
    }
    if (got != 0) {
        // Half an ACL could leave out the one entry that matters.
        AccessAclWriters unread;
        unread.error_ = errno ? errno : EIO;
        return unread;
    }
    writers.owningGroup_ = groupEntryWrites && maskWrites;
    if (!maskWrites) {
        writers.users_.clear();
        writers.groups_.clear();
    }
    return writers;
}

} // namespace platform::fs
