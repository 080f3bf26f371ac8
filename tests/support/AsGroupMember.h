#pragma once

#include <functional>
#include <string>

namespace testsupport {

// As asUser, but the child keeps every group the account belongs to, its listed memberships too, as a
// login gives them: for a user who reaches a file through a group of theirs that is not their login
// group. asUser leaves the child in its login group alone.
bool asUserInItsGroups(const std::string& name, const std::function<bool()>& check);

} // namespace testsupport
