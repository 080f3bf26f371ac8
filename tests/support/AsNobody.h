#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// True when the suite runs as root, so that checks can drop to an unprivileged user.
bool runningAsRoot();

// An account's ids, looked up before forking: the lookup may take locks that a forked child of a
// process with other threads could find held.
struct Account {
    unsigned uid;
    unsigned gid;
    // The groups the process holds once it is the account; none: the login group alone.
    std::vector<unsigned> groups = {};
    // Throws when no account has the name.
    static Account named(const std::string& name);
    // The same, keeping every group the account belongs to, its listed memberships too, as a login
    // gives them: for a user who reaches a file through a group of theirs that is not their login
    // group.
    static Account inItsGroups(const std::string& name);
};

// Makes the calling process, a forked child, that account for good: groups, group, then user. False
// when one of the steps fails; the process must not go on as root then.
bool becomeAccount(const Account& account);

// Runs `check` in a forked child that has dropped to the user `name` and answers the child's answer.
// Output the check writes to the error output is collected into `errorOutput` when given. Use with
// GTEST_SKIP() when runningAsRoot() is false.
bool asUser(const std::string& name, const std::function<bool()>& check, std::string* errorOutput = nullptr);
// The same for an account looked up already.
bool asAccount(const Account& account, const std::function<bool()>& check,
               std::string* errorOutput = nullptr);

// asUser for the user "nobody".
bool asNobody(const std::function<bool()>& check, std::string* errorOutput = nullptr);

// The uid and gid of "nobody".
unsigned nobodyUid();
unsigned nobodyGid();

} // namespace testsupport
