#include "support/AsGroupMember.h"

#include "support/AsNobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace testsupport {

bool asUserInItsGroups(const std::string& name, const std::function<bool()>& check) {
    const Account account = Account::named(name);
    // Looked up before forking, for the same reason as the account.
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(name.c_str(), account.gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count) * 2);
        count = static_cast<int>(groups.size());
    }
    groups.resize(static_cast<std::size_t>(count));

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(account.gid) != 0 ||
            ::setuid(account.uid) != 0)
            ::_exit(3);
        bool answer = false;
        try {
            answer = check();
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(answer ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("check as " + name + " in its groups could not run");
    return WEXITSTATUS(status) == 0;
}

} // namespace testsupport
