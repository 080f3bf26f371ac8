#include "platform/fs/GuardedResolver.h"
#include "platform/fs/PathError.h"
#include "support/AsNobody.h"
#include "support/FolderSwapRace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using platform::fs::GuardedResolver;
using platform::fs::PathError;
using platform::fs::TrustedWriters;
using testsupport::Account;
using testsupport::TempDir;

namespace {

struct stat lstatOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot look at " + path);
    return status;
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool same(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the folder a walk ended in is the one at `path`, judged by the descriptor itself and not
// only by what the walk noted about it.
bool isFolderAt(const GuardedResolver::Folder& folder, const std::string& path) {
    struct stat opened {};
    return ::fstat(folder.fd.get(), &opened) == 0 && same(opened, folder.status) &&
           same(opened, lstatOf(path));
}

// The error number of the PathError `reach` throws; 0 when it throws none.
int refusal(const std::function<void()>& reach) {
    try {
        reach();
    } catch (const PathError& error) {
        return error.code();
    }
    return 0;
}

void link(const std::string& target, const std::string& at) {
    if (::symlink(target.c_str(), at.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + at);
}

void setMode(const std::string& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot change the mode of " + path);
}

// The walk's own user trusted beside root; "outside" is a folder that links lead to.
class GuardedResolverTest : public testing::Test {
protected:
    GuardedResolverTest() : trust(::getuid()), resolver(trust), outside(dir.mkdir("outside")) {
        dir.write("outside/marker", "outside");
    }

    TempDir dir;
    TrustedWriters trust;
    GuardedResolver resolver;
    std::string outside;
};

// Changes the working folder for as long as it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path) : saved_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
        if (saved_ < 0 || ::chdir(path.c_str()) != 0)
            throw std::runtime_error("cannot work in " + path);
    }
    ~WorkingFolder() {
        (void)!::fchdir(saved_);
        ::close(saved_);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    int saved_;
};

} // namespace

TEST_F(GuardedResolverTest, ALinkIsFollowedOnlyWhereItsFolderGuardsIt) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "giving folders and links to other accounts needs root";
    const Account daemon = Account::named("daemon");
    const Account bin = Account::named("bin");
    const Account nobody = Account::named("nobody");
    const Account root{0, 0};
    struct Case {
        const char* what;
        Account folderOwner;
        mode_t mode;
        Account linkOwner;
        bool followed;
    };
    const std::vector<Case> cases = {
        {"root's folder only root writes", root, 0755, root, true},
        {"root's folder everybody writes", root, 0777, root, false},
        {"root's sticky folder, root's link", root, 01777, root, true},
        {"root's sticky folder, the user's link", root, 01777, daemon, true},
        {"root's sticky folder, another's link", root, 01777, nobody, false},
        {"the user's own folder", daemon, 0755, daemon, true},
        {"another account's folder", bin, 0755, bin, false},
    };
    TrustedWriters daemonTrusted(daemon.uid);
    GuardedResolver asDaemon(daemonTrusted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string holder = dir.mkdir(c.what);
        ASSERT_EQ(::chown(holder.c_str(), c.folderOwner.uid, c.folderOwner.gid), 0);
        setMode(holder, c.mode);
        const std::string at = holder + "/link";
        link(outside, at);
        ASSERT_EQ(::lchown(at.c_str(), c.linkOwner.uid, c.linkOwner.gid), 0);

        if (c.followed) {
            EXPECT_TRUE(isFolderAt(asDaemon.folder(at), outside));
            GuardedResolver::Entry marker = asDaemon.entry(at + "/marker");
            EXPECT_TRUE(isFolderAt(marker.parent, outside));
            EXPECT_EQ(marker.name, "marker");
        } else {
            EXPECT_EQ(refusal([&] { asDaemon.folder(at); }), ELOOP);
            EXPECT_EQ(refusal([&] { asDaemon.entry(at + "/marker"); }), ELOOP);
            EXPECT_EQ(refusal([&] { asDaemon.makeFolders(at + "/made"); }), ELOOP);
            EXPECT_FALSE(exists(outside + "/made"));
        }
        // The last name of an entry is never looked at, so even an untrusted link can be named.
        GuardedResolver::Entry itself = asDaemon.entry(at);
        EXPECT_TRUE(isFolderAt(itself.parent, holder));
        EXPECT_EQ(itself.name, "link");
    }
}

TEST_F(GuardedResolverTest, ALinkInAFolderOthersMayWriteIsRefusedWithTheLinkNamed) {
    const std::string tree = dir.mkdir("tree");
    setMode(tree, 0777);
    link(outside, tree + "/link");
    try {
        resolver.folder(tree + "/link/deeper");
        FAIL() << "the link was followed";
    } catch (const PathError& error) {
        EXPECT_EQ(error.code(), ELOOP);
        EXPECT_NE(std::string(error.what()).find(tree + "/link"), std::string::npos) << error.what();
    }
}

TEST_F(GuardedResolverTest, DotDotStepsBackAlongTheWalk) {
    const std::string holder = dir.mkdir("holder");
    const std::string deep = dir.mkdir("deep");
    const std::string inner = dir.mkdir("deep/inner");
    dir.mkdir("holder/sub");
    link(inner, holder + "/absolute");
    link("../deep/inner", holder + "/relative");
    link("sub/..", holder + "/back");
    struct Case {
        std::string path;
        std::string reaches;
    };
    const std::vector<Case> cases = {
        {holder + "/absolute/..", deep},
        {holder + "/relative/..", deep},
        {holder + "/absolute/../..", dir.path()},
        {holder + "/sub/..", holder},
        {holder + "/back", holder},
        {holder + "/back/sub/../absolute/./.", inner},
        {"/../../.." + dir.path(), dir.path()},
        {holder + "/../deep//inner/", inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(isFolderAt(resolver.folder(c.path), c.reaches));
    }
}

TEST_F(GuardedResolverTest, AsManyLinksAsTheKernelFollowsAndNoMore) {
    const std::string links = dir.mkdir("links");
    // "40" leads outside; each "n" before it leads to "n+1".
    link(outside, links + "/40");
    for (int n = 0; n < 40; ++n)
        link(std::to_string(n + 1), links + "/" + std::to_string(n));
    link("b", links + "/a");
    link("a", links + "/b");

    EXPECT_TRUE(isFolderAt(resolver.folder(links + "/1"), outside)) << "forty links";
    EXPECT_EQ(refusal([&] { resolver.folder(links + "/0"); }), ELOOP) << "forty-one links";
    EXPECT_EQ(refusal([&] { resolver.folder(links + "/a"); }), ELOOP) << "a loop";
    EXPECT_EQ(refusal([&] { resolver.makeFolders(links + "/a/made"); }), ELOOP);
}

TEST_F(GuardedResolverTest, AFolderSwappedForALinkIsRefused) {
    const std::string tree = dir.mkdir("tree");
    setMode(tree, 0777);
    const std::string sub = dir.mkdir("tree/sub");
    EXPECT_TRUE(isFolderAt(resolver.folder(sub), sub));

    ASSERT_EQ(::rename(sub.c_str(), (tree + "/sub.real").c_str()), 0);
    link(outside, sub);
    EXPECT_EQ(refusal([&] { resolver.folder(sub); }), ELOOP);
    EXPECT_EQ(refusal([&] { resolver.entry(sub + "/marker"); }), ELOOP);
    EXPECT_EQ(refusal([&] { resolver.makeFolders(sub + "/made"); }), ELOOP);
    EXPECT_FALSE(exists(outside + "/made"));
}

TEST_F(GuardedResolverTest, AFolderSwappedBackAndForthWhileWalkingNeverLeadsOutside) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "the attacker is another account";
    setMode(dir.path(), 0755);
    const std::string tree = dir.mkdir("tree");
    setMode(tree, 0777);
    const std::string sub = dir.mkdir("tree/sub");
    setMode(sub, 0777);
    const struct stat real = lstatOf(sub);
    const struct stat elsewhere = lstatOf(outside);

    testsupport::FolderSwapRace race(Account::named("nobody"), {sub}, outside);
    bool reached = false, refused = false, ledOutside = false;
    // Until both answers have been seen; the bound only keeps a stalled attacker from hanging the test.
    for (long round = 0; round < 1000000 && !(reached && refused); ++round) {
        try {
            GuardedResolver::Entry entry = resolver.entry(sub + "/file");
            reached = reached || same(entry.parent.status, real);
            ledOutside = ledOutside || same(entry.parent.status, elsewhere);
        } catch (const PathError& error) {
            EXPECT_EQ(error.code(), ELOOP) << error.what();
            refused = true;
        }
    }
    testsupport::FolderSwapRace::Outcome outcome = race.stop();
    EXPECT_FALSE(ledOutside);
    EXPECT_GT(outcome.swaps, 0);
    EXPECT_TRUE(reached);
}

TEST_F(GuardedResolverTest, DotDotGoesBackAlongTheWalkWhileAFolderOnItIsMovedAway) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "the attacker is another account";
    const Account nobody = Account::named("nobody");
    setMode(dir.path(), 0755);
    // "shared" is open to everyone; "moved" in it, and a folder of the attacker's own elsewhere, are
    // the attacker's, so a folder on the walk can be moved out from under it between two steps.
    const std::string shared = dir.mkdir("shared");
    setMode(shared, 0777);
    const std::string moved = dir.mkdir("shared/moved");
    dir.mkdir("shared/moved/one/two/three");
    const std::string wanted = dir.mkdir("shared/wanted");
    const std::string own = dir.mkdir("own");
    const std::string decoy = dir.mkdir("own/moved");
    const std::string elsewhere = dir.mkdir("own/wanted");
    for (const std::string& path :
         {moved, moved + "/one", moved + "/one/two", moved + "/one/two/three", own, decoy, elsewhere})
        if (::chown(path.c_str(), nobody.uid, nobody.gid) != 0)
            throw std::runtime_error("cannot give " + path + " to nobody");
    const struct stat right = lstatOf(wanted);
    const struct stat wrong = lstatOf(elsewhere);
    // Down three folders and back up four: the kernel's own ".." of the last folder would lead to
    // wherever the attacker has moved "moved" by then.
    const std::string path = moved + "/one/two/three/../../../../wanted";

    testsupport::FolderSwapRace race(nobody, {{moved, decoy}});
    long reached = 0, refused = 0, ledElsewhere = 0;
    // Until both answers have been seen often; the bound only keeps a stalled attacker from hanging
    // the test.
    for (long round = 0; round < 2000000 && (reached < 1000 || refused < 1000); ++round) {
        try {
            GuardedResolver::Folder folder = resolver.folder(path);
            reached += same(folder.status, right);
            ledElsewhere += same(folder.status, wrong);
        } catch (const PathError& error) {
            EXPECT_EQ(error.code(), ENOENT) << error.what();
            ++refused;
        }
    }
    testsupport::FolderSwapRace::Outcome outcome = race.stop();
    EXPECT_EQ(ledElsewhere, 0) << "a walk stepped up out of a folder that had been moved";
    EXPECT_GT(outcome.swaps, 0);
    EXPECT_GT(reached, 0);
    EXPECT_GT(refused, 0) << "the walk never met the decoy, so nothing was raced";
}

TEST_F(GuardedResolverTest, MakeFoldersMakesTheChainAndOnlyThroughGuardedLinks) {
    const mode_t savedMask = ::umask(022);
    const std::string chain = dir / "a/b b/c";
    GuardedResolver::Folder made = resolver.makeFolders(chain);
    ::umask(savedMask);
    EXPECT_TRUE(isFolderAt(made, chain));
    for (const std::string& folder : {dir / "a", dir / "a/b b", chain}) {
        SCOPED_TRACE(folder);
        struct stat status = lstatOf(folder);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0755u) << "0777 less the umask";
    }
    EXPECT_TRUE(isFolderAt(resolver.makeFolders(chain), chain)) << "a chain that exists";

    const std::string holder = dir.mkdir("holder");
    setMode(holder, 0755);
    link(outside, holder + "/link");
    EXPECT_TRUE(isFolderAt(resolver.makeFolders(holder + "/link/new/x"), outside + "/new/x"));

    dir.write("file", "x");
    EXPECT_EQ(refusal([&] { resolver.makeFolders(dir / "file/x"); }), ENOTDIR);
    EXPECT_FALSE(exists(dir / "file/x"));
}

TEST_F(GuardedResolverTest, EntryNamesTheLastComponentAndItsFolder) {
    const std::string a = dir.mkdir("a");
    dir.mkdir("a/b");
    const std::string tree = dir.mkdir("tree");
    setMode(tree, 0777);
    link(outside, tree + "/link");
    struct Case {
        std::string path;
        std::string parent;
        std::string name;
    };
    const std::vector<Case> cases = {
        {a + "/b", a, "b"},
        {a + "/b/", a, "b"},
        {a + "/b//", a, "b"},
        {dir.path() + "//a", dir.path(), "a"},
        {a + "/missing", a, "missing"},
        {tree + "/link", tree, "link"},
        {"/tmp", "/", "tmp"},
        {"a/b", a, "b"},
        {"a", dir.path(), "a"},
        {"./a/b/../b", a, "b"},
    };
    WorkingFolder working(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GuardedResolver::Entry entry = resolver.entry(c.path);
        EXPECT_TRUE(isFolderAt(entry.parent, c.parent));
        EXPECT_EQ(entry.name, c.name);
    }
}

// A path that is refused, with the error number it is refused with.
struct RefusedPath {
    const char* what;
    std::string path;
    int code;
};

TEST_F(GuardedResolverTest, PathsThatNameNoEntryAreRefused) {
    const std::string a = dir.mkdir("a");
    dir.write("a/file", "x");
    const std::vector<RefusedPath> cases = {
        {"the root", "/", EINVAL},
        {"the root, twice", "//", EINVAL},
        {"a dot", a + "/.", EINVAL},
        {"a dot dot", a + "/..", EINVAL},
        {"nothing", "", ENOENT},
        {"a zero byte", a + std::string("/x\0y", 4), EINVAL},
        {"a missing folder on the way", a + "/missing/x", ENOENT},
        {"a file on the way", a + "/file/x", ENOTDIR},
    };
    for (const RefusedPath& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal([&] { resolver.entry(c.path); }), c.code);
    }
}

TEST_F(GuardedResolverTest, FoldersAreReachedOrRefusedWhole) {
    const std::string a = dir.mkdir("a");
    dir.write("a/file", "x");
    const std::vector<RefusedPath> cases = {
        {"nothing", "", ENOENT},
        {"a zero byte", dir.path() + std::string("/a\0/b", 5), EINVAL},
        {"a missing folder", a + "/missing", ENOENT},
        {"a file", a + "/file", ENOTDIR},
        {"a file on the way", a + "/file/x", ENOTDIR},
    };
    for (const RefusedPath& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal([&] { resolver.folder(c.path); }), c.code);
    }
    EXPECT_EQ(refusal([&] { resolver.makeFolders(dir.path() + std::string("/made\0/b", 8)); }), EINVAL);
    EXPECT_FALSE(exists(dir / "made")) << "nothing is made for a path with a zero byte";

    WorkingFolder working(a);
    EXPECT_TRUE(isFolderAt(resolver.folder("."), a));
    EXPECT_TRUE(isFolderAt(resolver.folder("../outside"), outside));
}
