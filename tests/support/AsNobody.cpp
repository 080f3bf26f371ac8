#include "support/AsNobody.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

bool runningAsRoot() {
    return ::geteuid() == 0;
}

unsigned nobodyUid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

unsigned nobodyGid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : 65534;
}

Account Account::named(const std::string& name) {
    if (name == "nobody")
        return {nobodyUid(), nobodyGid()};
    const passwd* pw = ::getpwnam(name.c_str());
    if (!pw)
        throw std::runtime_error("no account named " + name);
    return {pw->pw_uid, pw->pw_gid};
}

Account Account::inItsGroups(const std::string& name) {
    Account account = named(name);
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    while (::getgrouplist(name.c_str(), account.gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count) * 2);
        count = static_cast<int>(groups.size());
    }
    account.groups.assign(groups.begin(), groups.begin() + count);
    return account;
}

bool becomeAccount(const Account& account) {
    std::vector<gid_t> groups(account.groups.begin(), account.groups.end());
    if (groups.empty())
        groups.push_back(account.gid);
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(account.gid) == 0 &&
           ::setuid(account.uid) == 0;
}

bool asUser(const std::string& name, const std::function<bool()>& check, std::string* errorOutput) {
    return asAccount(Account::named(name), check, errorOutput);
}

bool asAccount(const Account& account, const std::function<bool()>& check, std::string* errorOutput) {
    const std::string name = "uid " + std::to_string(account.uid);
    int errPipe[2];
    if (::pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[1]);
        if (!becomeAccount(account))
            ::_exit(3);
        bool answer = false;
        try {
            answer = check();
        } catch (...) {
            ::_exit(4);
        }
        ::_exit(answer ? 0 : 1);
    }
    ::close(errPipe[1]);
    std::string collected;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0)
        collected.append(buffer, static_cast<size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (errorOutput)
        *errorOutput = collected;
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("check as " + name + " could not run: " + collected);
    return WEXITSTATUS(status) == 0;
}

bool asNobody(const std::function<bool()>& check, std::string* errorOutput) {
    return asUser("nobody", check, errorOutput);
}

} // namespace testsupport
