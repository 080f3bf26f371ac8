#include "support/AccessAcl.h"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

namespace {

struct AclFree {
    void operator()(void* object) const { ::acl_free(object); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error("cannot " + what + " the ACL of " + path + ": " + std::strerror(errno));
}

bool sameQualifier(acl_entry_t one, acl_entry_t other, acl_tag_t tag) {
    if (tag != ACL_USER && tag != ACL_GROUP)
        return true;
    void* first = ::acl_get_qualifier(one);
    void* second = ::acl_get_qualifier(other);
    const bool same = first && second && *static_cast<id_t*>(first) == *static_cast<id_t*>(second);
    ::acl_free(first);
    ::acl_free(second);
    return same;
}

// The entry of `acl` with `added`'s tag and qualifier, or a new one.
acl_entry_t placeFor(Acl& acl, acl_entry_t added, const std::string& path) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    ::acl_get_tag_type(added, &tag);
    acl_entry_t entry = nullptr;
    for (int got = ::acl_get_entry(acl.get(), ACL_FIRST_ENTRY, &entry); got == 1;
         got = ::acl_get_entry(acl.get(), ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t existing = ACL_UNDEFINED_TAG;
        ::acl_get_tag_type(entry, &existing);
        if (existing == tag && sameQualifier(entry, added, tag))
            return entry;
    }
    acl_t grown = acl.release();
    if (::acl_create_entry(&grown, &entry) != 0) {
        acl.reset(grown);
        fail("grow", path);
    }
    acl.reset(grown);
    return entry;
}

} // namespace

void modifyAccessAcl(const std::string& path, const std::string& entries) {
    Acl acl(::acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
    if (!acl)
        fail("read", path);
    Acl additions(::acl_from_text(entries.c_str()));
    if (!additions)
        fail("parse \"" + entries + "\" for", path);
    bool maskGiven = false;
    acl_entry_t added = nullptr;
    for (int got = ::acl_get_entry(additions.get(), ACL_FIRST_ENTRY, &added); got == 1;
         got = ::acl_get_entry(additions.get(), ACL_NEXT_ENTRY, &added)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        ::acl_get_tag_type(added, &tag);
        maskGiven = maskGiven || tag == ACL_MASK;
        if (::acl_copy_entry(placeFor(acl, added, path), added) != 0)
            fail("copy an entry into", path);
    }
    acl_t calculated = acl.release();
    const int masked = maskGiven ? 0 : ::acl_calc_mask(&calculated);
    acl.reset(calculated);
    if (masked != 0)
        fail("calculate the mask of", path);
    if (::acl_valid(acl.get()) != 0)
        fail("make a valid", path);
    if (::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl.get()) != 0)
        fail("set", path);
}

} // namespace testsupport
