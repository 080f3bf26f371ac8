#include "platform/fs/TrustedWriters.h"
#include "support/AsNobody.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using platform::fs::TrustedWriters;
using testsupport::Account;
using testsupport::TempDir;

namespace {

const Account ROOT{0, 0};

const Account& daemonAccount() {
    static const Account account = Account::named("daemon");
    return account;
}

const Account& binAccount() {
    static const Account account = Account::named("bin");
    return account;
}

// The login groups of every account, for telling which groups have members nobody lists.
std::set<gid_t> loginGroups() {
    std::set<gid_t> groups;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        groups.insert(user->pw_gid);
    ::endpwent();
    return groups;
}

// A group nobody belongs to, neither as a listed member nor by login group ("adm" on a plain Debian).
std::optional<gid_t> groupWithNoOneInIt() {
    const std::set<gid_t> login = loginGroups();
    std::optional<gid_t> found;
    ::setgrent();
    while (const group* entry = ::getgrent()) {
        if (entry->gr_gid != 0 && (!entry->gr_mem || !entry->gr_mem[0]) && !login.count(entry->gr_gid)) {
            found = entry->gr_gid;
            break;
        }
    }
    ::endgrent();
    return found;
}

// The accounts whose login group `gid` is, and its listed members, by name.
std::set<std::string> everyoneIn(gid_t gid) {
    std::set<std::string> names;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == gid)
            names.insert(user->pw_name);
    ::endpwent();
    if (const group* entry = ::getgrgid(gid))
        for (char** member = entry->gr_mem; member && *member; ++member)
            names.insert(*member);
    return names;
}

// A number no group has.
gid_t unnamedGroup() {
    gid_t gid = 54321;
    while (::getgrgid(gid))
        ++gid;
    return gid;
}

// No system group lists a member here, so the one with a listed member is made for the test and
// removed again.
class TemporaryGroup {
public:
    explicit TemporaryGroup(const std::string& member) : name_("vorn-test-" + std::to_string(::getpid())) {
        if (testsupport::runChild({"/usr/sbin/groupadd", name_}).status != 0)
            return;
        made_ = true;
        if (testsupport::runChild({"/usr/bin/gpasswd", "-a", member, name_}).status != 0)
            return;
        if (const group* entry = ::getgrnam(name_.c_str()))
            gid_ = entry->gr_gid;
    }
    ~TemporaryGroup() {
        if (made_)
            testsupport::runChild({"/usr/sbin/groupdel", name_});
    }
    TemporaryGroup(const TemporaryGroup&) = delete;
    TemporaryGroup& operator=(const TemporaryGroup&) = delete;

    std::optional<gid_t> gid() const { return gid_; }

private:
    std::string name_;
    bool made_ = false;
    std::optional<gid_t> gid_;
};

// A real file or folder with the owner, group and mode given, as the kernel reports it.
struct stat made(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    // The mode goes last: a change of owner clears the set-id bits.
    if (::chown(path.c_str(), uid, gid) != 0 || ::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set up " + path);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot look at " + path);
    return status;
}

struct OwnedCase {
    const char* what;
    uid_t trusted;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool guards;
};

} // namespace

TEST(TrustedWriters, ForUserNameTrustsRootAndThatAccountOnly) {
    struct Case {
        std::string name;
        uid_t user;
    };
    const std::vector<Case> cases = {
        {"daemon", daemonAccount().uid},  {"root", 0}, {"no such account here", 0}, {"", 0},
        {std::string("daemon\0x", 8), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustedWriters trust = TrustedWriters::forUserName(c.name);
        EXPECT_EQ(trust.user(), c.user);
        EXPECT_TRUE(trust.isTrusted(0));
        EXPECT_TRUE(trust.isTrusted(c.user));
        EXPECT_FALSE(trust.isTrusted(binAccount().uid));
        EXPECT_FALSE(trust.isTrusted(testsupport::nobodyUid()));
    }
}

TEST(TrustedWriters, AFolderGuardsItsEntriesOnlyWhenNoOneElseMayWriteIt) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "giving folders to other accounts needs root";
    const std::optional<gid_t> empty = groupWithNoOneInIt();
    if (!empty)
        GTEST_SKIP() << "no group here without members";
    const Account& daemon = daemonAccount();
    const Account& bin = binAccount();
    if (everyoneIn(daemon.gid) != std::set<std::string>{"daemon"} ||
        everyoneIn(bin.gid) != std::set<std::string>{"bin"})
        GTEST_SKIP() << "the login groups of daemon and bin have other members here";
    TemporaryGroup listsDaemon("daemon");
    if (!listsDaemon.gid())
        GTEST_SKIP() << "cannot make a group with a listed member";
    const gid_t listed = *listsDaemon.gid();

    const std::vector<OwnedCase> cases = {
        {"root's, only root writes", daemon.uid, 0, 0, 0755, true},
        {"the user's own", daemon.uid, daemon.uid, daemon.gid, 0755, true},
        {"another account's", daemon.uid, bin.uid, bin.gid, 0755, false},
        {"the user's, but the user is not trusted", 0, daemon.uid, daemon.gid, 0755, false},
        {"everybody may write", daemon.uid, 0, 0, 0777, false},
        {"everybody may write, nobody may read", daemon.uid, 0, 0, 0703, false},
        {"sticky is no guard of the folder itself", daemon.uid, 0, 0, 01777, false},
        {"group-writable, no one in the group", daemon.uid, 0, *empty, 0775, true},
        {"group-writable, the user's login group alone", daemon.uid, 0, daemon.gid, 0775, true},
        {"group-writable, another account's login group", daemon.uid, 0, bin.gid, 0775, false},
        {"group-writable, the user its listed member", daemon.uid, 0, listed, 0775, true},
        {"group-writable, another its listed member", bin.uid, 0, listed, 0775, false},
        {"group-writable, a group no one can name", daemon.uid, 0, unnamedGroup(), 0775, false},
        {"the group may not write, whoever is in it", daemon.uid, 0, bin.gid, 0755, true},
    };
    TempDir dir;
    for (const OwnedCase& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat folder = made(dir.mkdir(c.what), c.owner, c.group, c.mode);
        TrustedWriters trust(c.trusted);
        EXPECT_EQ(trust.guardsFolder(-1, folder), c.guards);
        // A folder that guards all its entries guards each one, whoever owns it.
        if (c.guards) {
            EXPECT_TRUE(trust.guardsEntry(-1, folder, testsupport::nobodyUid()));
        }
    }
}

TEST(TrustedWriters, AStickyFolderGuardsOnlyEntriesOfTrustedOwners) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "giving folders to other accounts needs root";
    const Account& daemon = daemonAccount();
    const Account& bin = binAccount();
    const uid_t nobody = testsupport::nobodyUid();
    struct Case {
        const char* what;
        uid_t folderOwner;
        mode_t mode;
        uid_t entryOwner;
        bool guards;
    };
    const std::vector<Case> cases = {
        {"root's sticky folder, root's entry", 0, 01777, 0, true},
        {"root's sticky folder, the user's entry", 0, 01777, daemon.uid, true},
        {"root's sticky folder, another's entry", 0, 01777, nobody, false},
        {"the user's sticky folder, the user's entry", daemon.uid, 01777, daemon.uid, true},
        // Whoever owns a sticky folder may remove anything in it.
        {"another's sticky folder, root's entry", bin.uid, 01777, 0, false},
        {"root's folder open to all, not sticky", 0, 0777, 0, false},
        {"root's folder only root writes, another's entry", 0, 0755, nobody, true},
    };
    TempDir dir;
    TrustedWriters trust(daemon.uid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat folder = made(dir.mkdir(c.what), c.folderOwner, 0, c.mode);
        EXPECT_EQ(trust.guardsEntry(-1, folder, c.entryOwner), c.guards);
    }
}

TEST(TrustedWriters, AFileIsGuardedWhenOnlyTrustedAccountsMayWriteIt) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "giving files to other accounts needs root";
    const std::optional<gid_t> empty = groupWithNoOneInIt();
    if (!empty)
        GTEST_SKIP() << "no group here without members";
    const Account& daemon = daemonAccount();
    const Account& bin = binAccount();
    const std::vector<OwnedCase> cases = {
        {"root's, read by all", daemon.uid, 0, 0, 0644, true},
        {"root's, written by all", daemon.uid, 0, 0, 0666, false},
        {"the user's", daemon.uid, daemon.uid, daemon.gid, 0600, true},
        {"another account's", daemon.uid, bin.uid, bin.gid, 0644, false},
        {"group-writable, no one in the group", daemon.uid, 0, *empty, 0664, true},
        {"group-writable, another account's login group", daemon.uid, 0, bin.gid, 0664, false},
    };
    TempDir dir;
    for (const OwnedCase& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat file = made(dir.write(c.what, "x"), c.owner, c.group, c.mode);
        EXPECT_EQ(TrustedWriters(c.trusted).guardsFile(-1, file), c.guards);
    }
}
