#pragma once

#include <functional>
#include <string>

namespace testsupport {

// True when the suite runs as root, so that checks can drop to an unprivileged user.
bool runningAsRoot();

// Runs `check` in a forked child that has dropped to the user "nobody" and answers the child's
// answer. Output the check writes to the error output is collected into `errorOutput` when given.
// Use with GTEST_SKIP() when runningAsRoot() is false.
bool asNobody(const std::function<bool()>& check, std::string* errorOutput = nullptr);

// The uid and gid of "nobody".
unsigned nobodyUid();
unsigned nobodyGid();

} // namespace testsupport
