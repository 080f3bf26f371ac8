#pragma once

#include <string>

namespace testsupport {

// Adds `entries` ("u:nobody:rwx,g:staff:r-x", in acl(5)'s short text form) to the access ACL of the
// file or folder at `path`, replacing an entry of the same tag and qualifier, as `setfacl -m` does:
// the mask is recalculated unless `entries` gives one. Throws when the ACL cannot be set.
void modifyAccessAcl(const std::string& path, const std::string& entries);

} // namespace testsupport
