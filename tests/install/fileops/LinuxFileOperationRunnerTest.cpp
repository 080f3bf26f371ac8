/*
 * Drives the runner against real files in a fresh TempDir and checks its answer, what is on disk
 * afterwards and, for many refusals, the line written to stderr. Tests about links put an Outside
 * folder beside the tree, point links or second names at it, and end by comparing it with its
 * first state. openTree gives a folder that others may write, where the runner refuses more than
 * in a plain one; rememberMade enters a file or link in MadeInodes, which lets it through there.
 * What needs root or a mount is skipped without it.
 */
#include "install/fileops/LinuxFileOperationRunner.h"
#include "install/fileops/FileOperationRunner.h"
#include "install/fileops/InodeIdentity.h"
#include "install/fileops/MadeInodes.h"
#include "install/utils/DirectLauncher.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/ChildRun.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "support/TreeState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using install::fileops::LinuxFileOperationRunner;
using testing::HasSubstr;
using testsupport::TempDir;

namespace {

// The runner as the helper makes it.
using Runner = LinuxFileOperationRunner;

// Looks at a link itself, not at its target. A failed lstat marks the test as failed but does not
// stop it, and the caller then gets a struct of zeros.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A dangling link exists here, because lstat does not follow it. Any failure of lstat counts as
// absence, also one for lack of rights.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void makeLink(const std::string& target, const std::string& at) {
    if (::symlink(target.c_str(), at.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + at);
}

// chmod follows links, so a path that may be a link must be kept away from here, or the target's
// mode changes.
void setMode(const std::string& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot change the mode of " + path);
}

// A folder outside the tree being worked on, with a file and a folder of its own, and what it was
// like at first.
class Outside {
public:
    explicit Outside(const TempDir& dir) : path_(dir.mkdir("outside")) {
        dir.write("outside/notes.txt", "kept\n");
        dir.write("outside/Resources/kept.txt", "kept\n");
        setMode(path_ + "/notes.txt", 0600);
        // Taken last, after the files are written and notes.txt has its mode 0600, so that the
        // setup itself does not count as a change.
        before_ = testsupport::treeState(path_);
    }
    const std::string& path() const { return path_; }
    void expectUnchanged() const { EXPECT_EQ(testsupport::treeState(path_), before_) << "outside changed"; }

private:
    std::string path_;
    std::string before_;
};

// A tree open to every local user, as an installation is.
std::string openTree(const TempDir& dir) {
    // The mode is set by chmod after the folder is made, since the umask would take bits from a
    // mode given to mkdir. 0777 has no sticky bit: any user may add, rename and remove entries.
    std::string tree = dir.mkdir("tree");
    setMode(tree, 0777);
    return tree;
}

std::string putFile(const std::string& path, const std::string& content) {
    // The stream is a temporary and closes at the end of the statement, so the content is on file
    // before the path is returned. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// What this process made, as the extraction and the copy remember it once the entry is in place.
void rememberMade(const std::string& path) {
    // O_PATH with O_NOFOLLOW opens a link itself. Without O_NOFOLLOW the identity remembered for a
    // link would be that of its target, and the case of a link made by this process would test
    // something else.
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    install::fileops::MadeInodes::remember(install::fileops::InodeIdentity::of(fd));
    ::close(fd);
}

// A folder of the same file system bound onto another for as long as it lives.
class BindMount {
public:
    // The constructor does not throw: an empty error() means the mount is there. The destructor
    // relies on the same rule and detaches only what was mounted.
    BindMount(const std::string& source, const std::string& at) : at_(at) {
        if (::mount(source.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0)
            error_ = std::string("mount --bind: ") + std::strerror(errno);
    }
    ~BindMount() {
        if (error_.empty())
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same place a second time.
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    const std::string& error() const { return error_; }

private:
    std::string at_;
    std::string error_;
};

} // namespace

TEST(LinuxFileOperationRunner, MakeDirectoryWithoutItsParentFailsAndLeavesNothing) {
    TempDir dir;
    Runner runner;
    testsupport::CaptureStderr capture;
    // Only the last name of a path is made: with "missing" absent the call fails and must not make
    // "missing" on the way.
    EXPECT_FALSE(runner.makeDirectory(dir / "missing/Vorn II"));
    EXPECT_FALSE(exists(dir / "missing"));
    EXPECT_TRUE(runner.makeDirectory(dir / "Vorn II"));
    EXPECT_TRUE(S_ISDIR(lstatOf(dir / "Vorn II").st_mode));
    EXPECT_FALSE(runner.makeDirectory(dir / "Vorn II")) << "mkdir of an existing folder fails";
    EXPECT_THAT(capture.text(), HasSubstr(dir / "Vorn II")) << "each failure is a line that names it";
}

TEST(LinuxFileOperationRunner, MakeDirectoriesCreatesTheWholeChain) {
    TempDir dir;
    Runner runner;
    EXPECT_TRUE(runner.makeDirectories(dir / "a/b b/c"));
    EXPECT_TRUE(S_ISDIR(lstatOf(dir / "a/b b/c").st_mode));
    EXPECT_TRUE(runner.makeDirectories(dir / "a/b b/c")) << "an existing chain is fine, as with -p";
    dir.write("file", "x");
    testsupport::CaptureStderr capture;
    // Here the parent exists but is a regular file, so nothing can be made below it.
    EXPECT_FALSE(runner.makeDirectories(dir / "file/c"));
}

TEST(LinuxFileOperationRunner, ShellCharactersInANameAreTakenLiterally) {
    TempDir dir;
    Runner runner;
    EXPECT_TRUE(runner.makeDirectory(dir / "$HOME * `id`; x"));
    EXPECT_TRUE(exists(dir / "$HOME * `id`; x"));
}

TEST(LinuxFileOperationRunner, RelativePathsAreTakenFromTheWorkingFolder) {
    TempDir dir;
    dir.mkdir("a");
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    // The working folder belongs to the whole process. The answers are kept in variables and the
    // old folder is restored before they are checked, so the later tests start where they expect
    // to.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    Runner runner;
    // The path goes through "a" and back out of it, so this call has to come before the removal of
    // "a".
    bool made = runner.makeDirectory("./a/../Vorn II");
    bool removed = runner.removeTree("a");
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(exists(dir / "Vorn II"));
    EXPECT_TRUE(removed);
    EXPECT_FALSE(exists(dir / "a"));
}

TEST(LinuxFileOperationRunner, RemoveTreeRemovesEverythingAndAMissingPathIsSuccess) {
    TempDir dir;
    dir.write("Vorn II/tags/a", "1");
    dir.write("Vorn II/b", "2");
    dir.mkdir("Vorn II/empty");
    Runner runner;
    EXPECT_TRUE(runner.removeTree(dir / "Vorn II"));
    EXPECT_FALSE(exists(dir / "Vorn II"));
    // A path that is not there already is as the caller wants it, so the answer is true, not a
    // failure.
    EXPECT_TRUE(runner.removeTree(dir / "never there"));
    std::string file = dir.write("file", "x");
    EXPECT_TRUE(runner.removeTree(file));
    EXPECT_FALSE(exists(file));
}

TEST(LinuxFileOperationRunner, RemoveTreeRemovesLinksAndNeverWhatTheyLeadTo) {
    TempDir dir;
    Outside outside(dir);
    std::string tree = openTree(dir);
    dir.mkdir("tree/Vorn II/Resources");
    dir.write("tree/Vorn II/readme.txt", "x");
    makeLink(outside.path(), tree + "/Vorn II/Resources/to a folder");
    makeLink(outside.path() + "/notes.txt", tree + "/Vorn II/to a file");
    // Read from the folder the link is in: from "tree/Vorn II" two steps up is the TempDir, so the
    // link leads to "outside".
    makeLink("../../outside", tree + "/Vorn II/relative");
    makeLink(tree + "/nowhere", tree + "/Vorn II/dangling");
    // The tree's own top a link: the link goes, the folder it leads to stays.
    makeLink(outside.path() + "/Resources", tree + "/top");
    Runner runner;
    EXPECT_TRUE(runner.removeTree(tree + "/Vorn II"));
    EXPECT_FALSE(exists(tree + "/Vorn II"));
    // A trailing "/" on a link removes the link, not what is in the folder it leads to.
    EXPECT_TRUE(runner.removeTree(tree + "/top/"));
    EXPECT_FALSE(exists(tree + "/top"));
    outside.expectUnchanged();
}

TEST(LinuxFileOperationRunner, RemoveTreeRefusesAPathThroughALinkInAFolderOthersMayWrite) {
    TempDir dir;
    Outside outside(dir);
    std::string tree = openTree(dir);
    makeLink(outside.path(), tree + "/Vorn II");
    Runner runner;
    testsupport::CaptureStderr capture;
    // The link is in the middle of the path here, not at its end. Followed, these two calls would
    // delete a folder and a file of Outside, as both names exist there.
    EXPECT_FALSE(runner.removeTree(tree + "/Vorn II/Resources"));
    EXPECT_FALSE(runner.removeTree(tree + "/Vorn II/notes.txt"));
    std::string errors = capture.text();
    EXPECT_THAT(errors, HasSubstr("Cannot remove: " + tree + "/Vorn II"));
    EXPECT_THAT(errors, HasSubstr("not following it"));
    outside.expectUnchanged();
    EXPECT_TRUE(exists(tree + "/Vorn II")) << "the link itself is not what was asked for";
}

TEST(LinuxFileOperationRunner, RemoveTreeLeavesWhatIsMountedInsideInPlace) {
    TempDir dir;
    Outside outside(dir);
    std::string tree = openTree(dir);
    dir.write("tree/Vorn II/readme.txt", "x");
    std::string mounted = dir.mkdir("tree/Vorn II/Saves/mounted");
    std::string bound = dir.mkdir("tree/Vorn II/bound");
    // Declared after `dir` and `outside`, as is the bind mount below, so both are unmounted before
    // those two are destroyed.
    testsupport::PrivateMount small("tmpfs", mounted, 0, "size=1m,mode=0755");
    if (!small.mounted())
        GTEST_SKIP() << small.error();
    // Written after the mount, so the file is in the tmpfs and not in the folder hidden beneath
    // it.
    dir.write("tree/Vorn II/Saves/mounted/game.sav", "saved");
    // A folder of the same file system: its device number is the tree's own.
    BindMount binding(outside.path(), bound);
    // The tmpfs could be mounted, so the rights are there: a bind mount that fails now is an
    // error, not a reason to skip.
    ASSERT_EQ(binding.error(), "");

    Runner runner;
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.removeTree(tree + "/Vorn II")) << "the tree could not be removed whole";
    std::string errors = capture.text();
    EXPECT_THAT(errors, HasSubstr(mounted));
    EXPECT_THAT(errors, HasSubstr(bound));
    EXPECT_EQ(testsupport::readFile(mounted + "/game.sav"), "saved");
    EXPECT_FALSE(exists(tree + "/Vorn II/readme.txt")) << "the rest is removed all the same";
    outside.expectUnchanged();
}

TEST(LinuxFileOperationRunner, ExtractZipReplacesFilesAndLeavesOutTheFinderData) {
    TempDir dir;
    dir.write("src/Vorn II/readme.txt", "new");
    dir.write("src/__MACOSX/Vorn II/._readme.txt", "fork");
    std::string zip = dir / "Payload.zip";
    // zip runs inside "src", so the archive holds names such as "Vorn II/readme.txt" that
    // extraction puts straight below the destination.
    ASSERT_EQ(
        testsupport::runChild({"/usr/bin/zip", "-qr", zip, "Vorn II", "__MACOSX"}, "", dir / "src").status,
        0);
    // An older file of the same name is in the way, so extraction has to replace it without
    // asking.
    dir.write("dest/Vorn II/readme.txt", "old");
    Runner runner;
    EXPECT_TRUE(runner.extractZip(zip, dir / "dest"));
    EXPECT_EQ(testsupport::readFile(dir / "dest/Vorn II/readme.txt"), "new");
    EXPECT_FALSE(exists(dir / "dest/__MACOSX"));
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.extractZip(dir / "missing.zip", dir / "dest"));
    // The destination has to exist beforehand; extraction does not make it.
    EXPECT_FALSE(runner.extractZip(zip, dir / "no such folder"));
}

TEST(LinuxFileOperationRunner, ExtractZipRefusesADestinationThroughALinkInAFolderOthersMayWrite) {
    TempDir dir;
    Outside outside(dir);
    // Outside has a file of the same relative path. Were the link followed, "kept" would become
    // "replaced" there and the comparison at the end would show it.
    dir.write("src/Resources/kept.txt", "replaced");
    std::string zip = dir / "Payload.zip";
    ASSERT_EQ(testsupport::runChild({"/usr/bin/zip", "-qr", zip, "Resources"}, "", dir / "src").status, 0);
    std::string tree = openTree(dir);
    makeLink(outside.path(), tree + "/Vorn II");
    Runner runner;
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.extractZip(zip, tree + "/Vorn II"));
    EXPECT_THAT(capture.text(), HasSubstr("Cannot extract " + zip));
    outside.expectUnchanged();
}

TEST(LinuxFileOperationRunner, ChangeModeSetsAFileAndLeavesALinkAndItsTargetAlone) {
    TempDir dir;
    std::string target = dir.write("target", "x");
    setMode(target, 0600);
    std::string folder = dir.mkdir("folder");
    setMode(folder, 0700);
    // Links of root's in a folder only root may change: a link elsewhere must be this run's own.
    std::string tree = dir.mkdir("links");
    makeLink(target, tree + "/link");
    makeLink(folder, tree + "/folder link");
    makeLink(tree + "/missing", tree + "/dangling");
    std::string file = dir.write("file", "y");
    setMode(file, 0600);
    Runner runner;
    for (const char* name : {"link", "folder link", "dangling"}) {
        SCOPED_TRACE(name);
        // The answer for a link is true although nothing is changed, even where its target does
        // not exist. A caller that goes over a whole tree thus does not fail at a link.
        EXPECT_TRUE(runner.changeMode(tree + "/" + name, "777"));
    }
    EXPECT_EQ(lstatOf(target).st_mode & 07777, 0600u);
    EXPECT_EQ(lstatOf(folder).st_mode & 07777, 0700u);
    EXPECT_TRUE(runner.changeMode(file, "777"));
    EXPECT_EQ(lstatOf(file).st_mode & 07777, 0777u);
    // The first digit sets the setuid bit. The comparison masks with 07777, not 0777, so that this
    // bit is checked as well.
    EXPECT_TRUE(runner.changeMode(folder, "4755"));
    EXPECT_EQ(lstatOf(folder).st_mode & 07777, 04755u);
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.changeMode(dir / "missing", "777"));
}

TEST(LinuxFileOperationRunner, ChangeOwnerActsOnALinkNeverItsTarget) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "changing an owner needs root";
    TempDir dir;
    Outside outside(dir);
    std::string tree = dir.mkdir("links");
    std::string target = dir.write("target", "x");
    std::string link = tree + "/link";
    makeLink(target, link);
    makeLink(outside.path(), tree + "/folder link");
    uid_t before = lstatOf(target).st_uid;
    Runner runner;
    EXPECT_TRUE(runner.changeOwner(link, "nobody"));
    EXPECT_EQ(lstatOf(link).st_uid, testsupport::nobodyUid());
    EXPECT_EQ(lstatOf(target).st_uid, before);
    // Owner and group together, on a link to a folder: the link gets the new owner, and neither
    // the folder nor what is in it is touched.
    EXPECT_TRUE(runner.changeOwner(tree + "/folder link", "nobody:nogroup"));
    EXPECT_EQ(lstatOf(tree + "/folder link").st_uid, testsupport::nobodyUid());
    outside.expectUnchanged();
    EXPECT_TRUE(runner.changeOwner(target, "nobody"));
    EXPECT_EQ(lstatOf(target).st_uid, testsupport::nobodyUid());
    testsupport::CaptureStderr capture;
    // A name that no account has is a failure, and not a change to some default owner.
    EXPECT_FALSE(runner.changeOwner(target, "no-such-user-here"));
}

// In a folder only root may change, a file that is not this run's own is changed, unless a second
// name would carry the change elsewhere.
TEST(LinuxFileOperationRunner, AFileWithASecondHardLinkIsNeitherChownedNorChmodded) {
    TempDir dir;
    Outside outside(dir);
    std::string tree = dir.mkdir("guarded");
    std::string alias = tree + "/notes.txt";
    // Both names lead to one inode, so a mode of 666 set through the alias would open
    // outside/notes.txt, which is 0600, to everyone.
    ASSERT_EQ(::link((outside.path() + "/notes.txt").c_str(), alias.c_str()), 0);
    Runner runner;
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.changeMode(alias, "666"));
    // Without root a change of owner would fail anyway; as root only the refusal keeps it.
    if (testsupport::runningAsRoot()) {
        EXPECT_FALSE(runner.changeOwner(alias, "nobody"));
    }
    EXPECT_THAT(capture.text(), HasSubstr("has other hard links"));
    outside.expectUnchanged();
    // A folder has several links of its own and is changed all the same.
    EXPECT_TRUE(runner.changeMode(tree, "755"));
    EXPECT_EQ(lstatOf(tree).st_mode & 07777, 0755u);
}

TEST(LinuxFileOperationRunner, AnOwnerOrModeThatIsNoOwnerOrModeAnswersFalseAndChangesNothing) {
    TempDir dir;
    std::string tree = openTree(dir);
    std::string file = dir.write("tree/file", "x");
    setMode(file, 0640);
    const std::string before = testsupport::treeState(tree);
    Runner runner;
    // Options, symbolic modes, an empty text, digits outside 0 to 7, a hexadecimal prefix and a
    // leading space are all refused, though chmod itself would take some of them.
    for (const char* mode : {"-R", "u+x", "a=rwx", "", "8", "0x1ff", " 755", "--reference=/etc/shadow"}) {
        SCOPED_TRACE(std::string("mode \"") + mode + "\"");
        testsupport::CaptureStderr capture;
        EXPECT_FALSE(runner.changeMode(file, mode));
        EXPECT_THAT(capture.text(), HasSubstr("no such mode"));
    }
    if (testsupport::runningAsRoot()) {
        // "" and ":" name neither a user nor a group, and "root:root:root" has one part too many.
        // Where only the group is unknown the valid user must not be set either, which the
        // comparison at the end checks.
        for (const char* owner : {"--reference=/etc/shadow", "-R", "", ":", "no-such-user-here",
                                  "root:no-such-group-here", "root:root:root"}) {
            SCOPED_TRACE(std::string("owner \"") + owner + "\"");
            testsupport::CaptureStderr capture;
            EXPECT_FALSE(runner.changeOwner(file, owner));
            EXPECT_THAT(capture.text(), HasSubstr("no such owner"));
        }
    }
    EXPECT_EQ(testsupport::treeState(tree), before);
}

TEST(LinuxFileOperationRunner, OperationsRunWithTheRightsOfThisProcess) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    TempDir dir;
    // Nobody may enter the folder but not write in it, so the two failures below come from the
    // missing right to add or remove entries.
    setMode(dir.path(), 0755);
    std::string folder = dir / "made by nobody";
    std::string kept = dir.write("kept/file", "x");
    // The runner is made inside the lambda, so it has no more rights at its making than at its
    // work.
    EXPECT_FALSE(testsupport::asNobody([&] { return Runner().makeDirectory(folder); }));
    EXPECT_FALSE(exists(folder));
    EXPECT_FALSE(testsupport::asNobody([&] { return Runner().removeTree(dir / "kept"); }));
    EXPECT_TRUE(exists(kept));
}

// Anyone who may add entries to a folder can give any file they reach a second name there, and take
// it away again before a link count is looked at: in such a folder only a folder, or the very file or
// link this process made, gets owner and mode.
TEST(LinuxFileOperationRunner, InAFolderOthersMayChangeOnlyWhatThisProcessMadeGetsOwnerAndMode) {
    TempDir dir;
    Outside outside(dir);
    const std::string tree = openTree(dir);
    struct Case {
        // Also the entry's name in the tree, so each name must differ from the others and hold no
        // "/".
        const char* name;
        std::function<void(const std::string& at)> make;
        bool changed;
    };
    const Case cases[] = {
        {"a file of root's", [](const std::string& at) { putFile(at, "root's"); }, false},
        {"a second name of a file outside",
         [&](const std::string& at) {
             ASSERT_EQ(::link((outside.path() + "/notes.txt").c_str(), at.c_str()), 0);
         },
         false},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
        {"a link", [&](const std::string& at) { makeLink(outside.path() + "/notes.txt", at); }, false},
        // Most file systems give the number of a removed file to the next one made: the new file here
        // is tried until it has it, where the file system does that.
        {"a file given the number of a removed one this process made",
         [](const std::string& at) {
             putFile(at, "made");
             const ino_t made = lstatOf(at).st_ino;
             rememberMade(at);
             // Tried at most 100 times. If the number never comes back, the last file is still one
             // this process did not remember, so the expected refusal holds either way.
             for (int attempt = 0; attempt < 100; ++attempt) {
                 ASSERT_EQ(::unlink(at.c_str()), 0);
                 putFile(at, "someone else's");
                 if (lstatOf(at).st_ino == made)
                     break;
             }
         },
         false},
        {"a file this process made",
         [](const std::string& at) {
             putFile(at, "made");
             rememberMade(at);
         },
         true},
        {"a link this process made",
         [&](const std::string& at) {
             makeLink(outside.path() + "/notes.txt", at);
             rememberMade(at);
         },
         true},
        {"a second name of a file this process made",
         [&](const std::string& at) {
             // The identity belongs to the inode, not to a path: remembered under "made
             // elsewhere", the file is known under its second name too. Its two links do not lead
             // to a refusal here, unlike those of a file this process did not make.
             const std::string made = putFile(dir / "made elsewhere", "made");
             setMode(made, 0600);
             rememberMade(made);
             ASSERT_EQ(::link(made.c_str(), at.c_str()), 0);
         },
         true},
        {"a folder", [](const std::string& at) { ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); }, true},
    };
    const bool asRoot = testsupport::runningAsRoot();
    Runner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = tree + "/" + c.name;
        c.make(at);
        // Gives every entry but a link the same mode to start from, which the check for 0600 below
        // relies on. On a link, chmod would reach notes.txt outside. The second name of that file
        // does reach it, but 0600 is the mode it already has.
        if (!S_ISLNK(lstatOf(at).st_mode))
            setMode(at, 0600);
        const struct stat before = lstatOf(at);
        testsupport::CaptureStderr capture;

        EXPECT_EQ(runner.changeMode(at, "777"), c.changed);
        if (asRoot) {
            EXPECT_EQ(runner.changeOwner(at, "nobody"), c.changed);
        }

        const struct stat after = lstatOf(at);
        // For a link only the answer is checked here, not the mode: the call answers true for the
        // link this process made, and notes.txt must stay as it was, as the last line of the test
        // confirms.
        if (!S_ISLNK(before.st_mode)) {
            EXPECT_EQ(after.st_mode & 07777, c.changed ? 0777u : 0600u);
        }
        if (asRoot) {
            // lstat reads the owner of the link itself, so a change that went to the target
            // instead would fail here.
            EXPECT_EQ(after.st_uid, c.changed ? testsupport::nobodyUid() : before.st_uid);
        }
        if (!c.changed) {
            // The line names the entry by its full path, so a caller can tell which one was left
            // alone.
            EXPECT_THAT(capture.text(), HasSubstr(at + ": was not made by this installation"));
        }
    }
    outside.expectUnchanged();
}
