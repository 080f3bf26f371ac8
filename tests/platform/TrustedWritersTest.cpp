/*
 * Builds real folders and files with chosen owners, groups, modes and ACLs, and compares the
 * verdicts of TrustedWriters with tables of expected answers. The helper made prepares an entry
 * and returns a descriptor with its fstat result; tests hand that pair to guardsFolder,
 * guardsEntry or guardsFile. Group membership comes from the machine's own account database, so
 * the tests that depend on it check it first and skip where it does not fit. Tests that change
 * ownership, ACLs or mounts skip without root. The ACL tests also try the writes as nobody, which
 * holds the expected answers against what the kernel does.
 */
#include "platform/fs/TrustedWriters.h"
#include "platform/fs/Descriptor.h"
#include "support/AccessAcl.h"
#include "support/AsNobody.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "support/TemporaryGroup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using platform::fs::Descriptor;
using platform::fs::TrustedWriters;
using testsupport::Account;
using testsupport::TempDir;

namespace {

const Account ROOT{0, 0};

// The lookup runs at the first call rather than at program start, and the static keeps the
// returned reference valid for tests that bind it.
const Account& daemonAccount() {
    static const Account account = Account::named("daemon");
    return account;
}

// The other account beside daemon: where daemon is the user given to TrustedWriters, whatever bin
// owns is expected to be refused.
const Account& binAccount() {
    static const Account account = Account::named("bin");
    return account;
}

// The login groups of every account, for telling which groups have members nobody lists.
std::set<gid_t> loginGroups() {
    std::set<gid_t> groups;
    ::setpwent();
    // The position of getpwent is shared by the whole process. The rewind before the loop matters
    // because an earlier walk that stopped midway would make this one miss accounts.
    while (const passwd* user = ::getpwent())
        groups.insert(user->pw_gid);
    ::endpwent();
    return groups;
}

// A group nobody belongs to, neither as a listed member nor by login group ("adm" on a plain Debian).
std::optional<gid_t> groupWithNoOneInIt() {
    // Gathered before the group walk because a group entry does not show which accounts have it as
    // their login group.
    const std::set<gid_t> login = loginGroups();
    std::optional<gid_t> found;
    ::setgrent();
    while (const group* entry = ::getgrent()) {
        // The member list ends with a null pointer, so a null first element means nobody is
        // listed. That alone is not enough: a group with an empty list whose gid stands in some
        // passwd entry still has that account in it and is passed over.
        if (entry->gr_gid != 0 && (!entry->gr_mem || !entry->gr_mem[0]) && !login.count(entry->gr_gid)) {
            found = entry->gr_gid;
            break;
        }
    }
    ::endgrent();
    // Stays empty when no group qualifies, and the callers then skip their test.
    return found;
}

// The accounts whose login group `gid` is, and its listed members, by name.
std::set<std::string> everyoneIn(gid_t gid) {
    // A set, because an account can have the group as its login group and be listed in it too. It
    // then counts once, so callers can compare with a set of one name.
    std::set<std::string> names;
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == gid)
            names.insert(user->pw_name);
    ::endpwent();
    // A gid without a group entry gives null here; the names found by login group are still
    // returned.
    if (const group* entry = ::getgrgid(gid))
        for (char** member = entry->gr_mem; member && *member; ++member)
            names.insert(*member);
    return names;
}

// A number no group has.
gid_t unnamedGroup() {
    // Counts up until getgrgid finds nothing: with groups 54321 and 54322 present the result is
    // 54323. chown accepts such a number, since the kernel does not look groups up by name.
    gid_t gid = 54321;
    while (::getgrgid(gid))
        ++gid;
    return gid;
}

// A real file or folder with the owner, group and mode given, then the ACL entries given, as the
// kernel reports it, held open as the resolver (O_PATH) or the trampoline (O_RDONLY) holds it.
struct Held {
    Descriptor fd;
    // A snapshot from the fstat in made. Resetting fd leaves it unchanged, which the last test
    // uses to pair a good status with a descriptor that reaches nothing.
    struct stat status {};
};

// Throws when a step fails, so that no verdict is compared for an entry in the wrong state. chmod
// is used because, unlike the mode given at creation, it is not trimmed by the umask: 0777 really
// becomes 0777.
Held made(const std::string& path, uid_t uid, gid_t gid, mode_t mode, const std::string& aclEntries = "",
          int openFlags = O_PATH) {
    // The mode goes before the ACL, whose mask it would set, and after the owner: a change of owner
    // clears the set-id bits.
    if (::chown(path.c_str(), uid, gid) != 0 || ::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set up " + path);
    if (!aclEntries.empty())
        testsupport::modifyAccessAcl(path, aclEntries);
    // The two kinds of descriptor behave differently: calls such as fgetxattr fail on an O_PATH
    // one, so an ACL cannot be read through it in the same way as through one opened for reading.
    Held held{Descriptor(::open(path.c_str(), openFlags | O_NOFOLLOW | O_CLOEXEC)), {}};
    // Runs after the owner, mode and ACL are set, so the status shows the final state. On an entry
    // with an extended ACL, the group bits of st_mode are the mask and not the owning group's
    // rights.
    if (!held.fd || ::fstat(held.fd.get(), &held.status) != 0)
        throw std::runtime_error("cannot look at " + path);
    return held;
}

// One row for the folder and file tables: owner, group and mode describe the entry, and guards is
// the verdict expected for it.
struct OwnedCase {
    // Also the name of the folder or file created for the row, so it must be unique within its
    // table and contain no slash.
    const char* what;
    // The uid given to TrustedWriters. With 0, root is the only account accepted, so even daemon's
    // own folder is refused.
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
    // A name without an account is expected to leave user 0, and so root alone. The last name
    // needs its explicit length of 8: six letters, a null byte and an x. Read as a C string it
    // would end after daemon and find that account, yet the row demands 0.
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
        // Checked for each name, so a failed lookup must not widen the answer to unrelated
        // accounts.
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
    // The rows on login groups hold only if each group has exactly one member. Were a second
    // account in daemon's group, a folder writable by that group would rightly not be guarded.
    if (everyoneIn(daemon.gid) != std::set<std::string>{"daemon"} ||
        everyoneIn(bin.gid) != std::set<std::string>{"bin"})
        GTEST_SKIP() << "the login groups of daemon and bin have other members here";
    // Here daemon is a member through the group's list, while daemon's own login group covers
    // membership through the passwd entry. Both ways of belonging to a group need a row.
    testsupport::TemporaryGroup listsDaemon("daemon");
    if (!listsDaemon.gid())
        GTEST_SKIP() << "cannot make a group with a listed member";
    const gid_t listed = *listsDaemon.gid();

    // Write permission is followed to the accounts behind it. Mode 0703 gives others write and
    // search without read, which is enough to add or remove entries. The group listing daemon is
    // used twice: its member is the user when daemon.uid is trusted, and a stranger when bin.uid
    // is. For the unnamed group no membership can be established, so the answer is false. In the
    // last row 0755 has no group write bit, so bin's membership does not matter.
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
        Held folder = made(dir.mkdir(c.what), c.owner, c.group, c.mode);
        TrustedWriters trust(c.trusted);
        EXPECT_EQ(trust.guardsFolder(folder.fd.get(), folder.status), c.guards);
        // A folder that guards all its entries guards each one, whoever owns it.
        if (c.guards) {
            // Nothing is asserted for the other rows, because a folder that does not guard itself
            // can still guard some entries, as sticky ones do.
            EXPECT_TRUE(trust.guardsEntry(folder.fd.get(), folder.status, testsupport::nobodyUid()));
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
    // In a sticky folder an entry can be renamed or removed by its owner, the folder's owner and
    // root, so both owners have to be accepted. With root's folder at 01777 and an entry of
    // nobody's, nobody could replace that entry, hence false. At 0755 only root can change the
    // folder's entries, so the entry's owner makes no difference.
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
        Held folder = made(dir.mkdir(c.what), c.folderOwner, 0, c.mode);
        // No entry is created in the folder: guardsEntry receives the entry's owner as a plain
        // uid.
        EXPECT_EQ(trust.guardsEntry(folder.fd.get(), folder.status, c.entryOwner), c.guards);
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
    // Only the file's own owner, group and mode vary here; guardsFile is given nothing about the
    // folder that holds it.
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
        // The open runs as root, so daemon's file with mode 0600 can be opened for reading as
        // well.
        Held file = made(dir.write(c.what, "x"), c.owner, c.group, c.mode, "", O_RDONLY);
        EXPECT_EQ(TrustedWriters(c.trusted).guardsFile(file.fd.get(), file.status), c.guards);
    }
}

namespace {

// Whether a process of nobody's, in every group nobody belongs to, can add an entry to the folder or
// open the file for writing: what the entry's ACL really lets the attacker do.
bool nobodyWrites(const std::string& path, bool folder) {
    // A failure of any kind counts as unable to write, including a parent folder nobody cannot
    // pass through. Callers therefore open up the temporary folder first, or a false would prove
    // nothing about the ACL.
    return testsupport::asAccount(testsupport::Account::inItsGroups("nobody"), [&] {
        if (!folder) {
            // Without O_CREAT or O_TRUNC the attempt neither makes a file nor changes the contents
            // of the one there.
            Descriptor opened(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
            return static_cast<bool>(opened);
        }
        // A real mkdir puts the question to the kernel. The folder is removed again so that a
        // later attempt on the same path does not fail because the name exists.
        const std::string planted = path + "/planted by nobody";
        if (::mkdir(planted.c_str(), 0755) != 0)
            return false;
        ::rmdir(planted.c_str());
        return true;
    });
}

} // namespace

TEST(TrustedWriters, AnAccessAclThatLetsAnotherWriteIsNoGuard) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "setting ACLs on entries of root's and making groups needs root";
    const Account& daemon = daemonAccount();
    const gid_t nogroup = testsupport::nobodyGid();
    if (everyoneIn(daemon.gid) != std::set<std::string>{"daemon"})
        GTEST_SKIP() << "the login group of daemon has other members here";
    // The account nobody gets into this group through its member list, so a write granted to the
    // group reaches it without its uid appearing in the ACL.
    testsupport::TemporaryGroup share("nobody");
    testsupport::TemporaryGroup daemons("daemon");
    if (!share.gid() || !daemons.gid())
        GTEST_SKIP() << "cannot make groups with a listed member";
    struct Case {
        std::string what;
        uid_t owner;
        gid_t group;
        std::string entries; // added to the ACL of a folder 0755 or a file 0644
        bool guards;
        // Kept apart from guards because the two are not opposites: with u:bin:rwx the entry is
        // not guarded, though nobody cannot write it. No row expects both to be true.
        bool nobodyWrites;
    };
    // In these labels nobody is the account of that name, so a group with nobody in it has a
    // member. The mask limits named users, named groups and the owning group: u:nobody:rwx under
    // m::r-x leaves r-x, so the entry stays guarded. With u:daemon:rwx on a 0755 folder the mask
    // becomes rwx and st_mode shows 0775, although the owning group's entry is still r-x. Judging
    // by st_mode alone would wrongly count that group as a writer.
    const std::vector<Case> cases = {
        {"nobody named, with write", 0, 0, "u:nobody:rwx", false, true},
        {"another account named, with write", 0, 0, "u:bin:rwx", false, false},
        {"the user named, with write", 0, 0, "u:daemon:rwx", true, false},
        {"a group with nobody in it named, with write", 0, 0, "g:" + share.name() + ":rwx", false, true},
        {"the user's own, a group with nobody in it named, with write", daemon.uid, daemon.gid,
         "g:" + share.name() + ":rwx", false, true},
        {"a group of the user alone named, with write", 0, 0, "g:" + daemons.name() + ":rwx", true, false},
        {"nobody's write masked off", 0, 0, "u:nobody:rwx,m::r-x", true, false},
        {"the named group's write masked off", 0, 0, "g:" + share.name() + ":rwx,m::r-x", true, false},
        {"nobody and the group named, read only", 0, 0, "u:nobody:r-x,g:" + share.name() + ":r-x", true,
         false},
        // The mode's group bits show the mask, which the user's entry opens; the owning group's own
        // entry still may not write.
        {"the owning group's entry read-only under an open mask", 0, nogroup, "u:daemon:rwx", true, false},
        {"the owning group's entry with write", 0, nogroup, "g::rwx", false, true},
        {"the owning group's entry with write, masked off", 0, nogroup, "g::rwx,m::r-x", true, false},
    };
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0) << "nobody must reach the entries to try them";
    TrustedWriters trust(daemon.uid);
    for (const Case& c : cases) {
        for (const bool folder : {true, false}) {
            // The folder and the file of one case share a parent, so the suffix keeps their names
            // from clashing.
            const std::string name = c.what + (folder ? " (folder)" : " (file)");
            SCOPED_TRACE(name);
            const std::string path = folder ? dir.mkdir(name) : dir.write(name, "x");
            // The resolver holds folders by O_PATH, the trampoline its executable open for reading.
            for (const int flags : {O_PATH, O_RDONLY}) {
                // The second round meets an entry that already has an ACL. There chmod sets the
                // mask from the group bits and leaves the owning group's entry as it is.
                Held held = made(path, c.owner, c.group, folder ? 0755 : 0644, c.entries, flags);
                EXPECT_EQ(folder ? trust.guardsFolder(held.fd.get(), held.status)
                                 : trust.guardsFile(held.fd.get(), held.status),
                          c.guards)
                    << (flags == O_PATH ? "O_PATH" : "O_RDONLY");
            }
            // Tests the table itself: if the kernel let nobody write where the row says it cannot,
            // the expected verdict would rest on a wrong reading of the ACL.
            EXPECT_EQ(nobodyWrites(path, folder), c.nobodyWrites);
        }
    }
}

TEST(TrustedWriters, AStickyFolderOthersMayWriteThroughItsAclGuardsOnlyEntriesOfTrustedOwners) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "setting ACLs on folders of root's needs root";
    const Account& daemon = daemonAccount();
    const uid_t nobody = testsupport::nobodyUid();
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string sticky = dir.mkdir("sticky");
    // The mode gives write to root alone, so nobody's write comes from the ACL entry only and
    // would be missed by a look at the bits for others.
    Held folder = made(sticky, 0, 0, 01755, "u:nobody:rwx");
    TrustedWriters trust(daemon.uid);

    EXPECT_FALSE(trust.guardsFolder(folder.fd.get(), folder.status));
    EXPECT_TRUE(trust.guardsEntry(folder.fd.get(), folder.status, 0));
    EXPECT_TRUE(trust.guardsEntry(folder.fd.get(), folder.status, daemon.uid));
    EXPECT_FALSE(trust.guardsEntry(folder.fd.get(), folder.status, nobody));

    // What nobody can do there: add entries, but move none of root's or the user's.
    made(dir.write("sticky/root's", "x"), 0, 0, 0644);
    // Called for its chown and chmod; the Held it returns is dropped.
    made(dir.write("sticky/daemon's", "x"), daemon.uid, daemon.gid, 0644);
    // Shows first that nobody can write in the folder, so the refused renames below are due to the
    // sticky bit and not to missing write permission.
    EXPECT_TRUE(nobodyWrites(sticky, true));
    for (const char* name : {"root's", "daemon's"}) {
        const std::string entry = sticky + "/" + name;
        // Both names lie in the same folder, so the rename needs no permission anywhere else.
        EXPECT_FALSE(testsupport::asNobody([&] {
            return ::rename(entry.c_str(), (entry + " moved").c_str()) == 0;
        })) << name;
    }
}

TEST(TrustedWriters, WithoutAclsTheModeBitsDecideAndAnAclThatCannotBeReadGuardsNothing) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "mounting and giving entries to groups needs root";
    const Account& daemon = daemonAccount();
    if (everyoneIn(daemon.gid) != std::set<std::string>{"daemon"})
        GTEST_SKIP() << "the login group of daemon has other members here";
    TempDir dir;
    TrustedWriters trust(daemon.uid);
    {
        // ramfs keeps no extended attributes, so no ACLs: reading one fails with ENOTSUP.
        const std::string place = dir.mkdir("ramfs");
        testsupport::PrivateMount ramfs("ramfs", place);
        if (!ramfs.mounted())
            GTEST_SKIP() << ramfs.error();
        struct Case {
            const char* what;
            gid_t group;
            mode_t mode;
            bool guards;
        };
        // Without an ACL the group bits are the owning group's real rights. Mode 0775 therefore
        // turns on who is in the group: daemon alone is accepted, nobody's group is not.
        const std::vector<Case> cases = {
            {"only root writes", 0, 0755, true},
            {"group-writable, nobody's login group", testsupport::nobodyGid(), 0775, false},
            {"group-writable, the user's login group alone", daemon.gid, 0775, true},
            {"everybody writes", 0, 0777, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Held folder = made(dir.mkdir(std::string("ramfs/") + c.what), 0, c.group, c.mode);
            EXPECT_EQ(trust.guardsFolder(folder.fd.get(), folder.status), c.guards);
            Held file = made(dir.write(std::string("ramfs/") + c.what + " file", "x"), 0, c.group, c.mode, "",
                             O_RDONLY);
            EXPECT_EQ(trust.guardsFile(file.fd.get(), file.status), c.guards);
        }
    }
    // The status of an entry only root may write, beside a descriptor that reaches no ACL.
    Held folder = made(dir.mkdir("root's"), 0, 0, 0755);
    Held file = made(dir.write("root's file", "x"), 0, 0, 0644, "", O_RDONLY);
    // Asserted before the descriptors are reset, so that the refusals below can only come from the
    // descriptor, the status being the same.
    ASSERT_TRUE(trust.guardsFolder(folder.fd.get(), folder.status));
    ASSERT_TRUE(trust.guardsFile(file.fd.get(), file.status));
    folder.fd.reset();
    file.fd.reset();
    // ENOTSUP on ramfs means there is no ACL and the mode bits decide. Here the read fails without
    // telling whether an ACL grants more, so the answer must be false although the mode alone
    // would pass.
    EXPECT_FALSE(trust.guardsFolder(folder.fd.get(), folder.status));
    EXPECT_FALSE(trust.guardsEntry(folder.fd.get(), folder.status, 0));
    EXPECT_FALSE(trust.guardsFile(file.fd.get(), file.status));
}
