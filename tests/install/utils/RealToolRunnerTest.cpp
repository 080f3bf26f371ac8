/*
 * Runs LinuxFileOperationRunner with real system tools through directLauncher and judges it by its
 * answers and by what is on disk afterwards. The Runner subclass exposes runTool, so that tests
 * can also start commands of their own and check how exit status, output, input and working folder
 * are handled. True stands for a tool that ended with status 0; another status, a signal or a
 * failed start gives false. Tests that change owners or drop rights are skipped unless run as
 * root.
 */
#include "install/utils/DirectLauncher.h"
#include "install/utils/FileOperationRunner.h"
#include "install/utils/LinuxFileOperationRunner.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using install::utils::directLauncher;
using install::utils::LinuxFileOperationRunner;
using testsupport::TempDir;

namespace {

// The runner as the helper makes it, with its tool step open to tests.
class Runner : public LinuxFileOperationRunner {
public:
    Runner() : LinuxFileOperationRunner(directLauncher()) {}
    using LinuxFileOperationRunner::runTool;
};

// lstat describes a link itself, which the ownership checks on links depend on. If it fails, the
// failure is recorded and the zeroed struct is returned, so the test goes on.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A link whose target is missing still counts as existing, because lstat does not follow it.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

TEST(RealToolRunner, MakeDirectoryWithoutItsParentFailsAndLeavesNothing) {
    TempDir dir;
    Runner runner;
    EXPECT_FALSE(runner.makeDirectory(dir / "missing/Vorn II"));
    // The parent must not have been made on the way to the failure.
    EXPECT_FALSE(exists(dir / "missing"));
    EXPECT_TRUE(runner.makeDirectory(dir / "Vorn II"));
    EXPECT_TRUE(S_ISDIR(lstatOf(dir / "Vorn II").st_mode));
    EXPECT_FALSE(runner.makeDirectory(dir / "Vorn II")) << "mkdir of an existing folder fails";
}

TEST(RealToolRunner, MakeDirectoriesCreatesTheWholeChain) {
    TempDir dir;
    Runner runner;
    EXPECT_TRUE(runner.makeDirectories(dir / "a/b b/c"));
    EXPECT_TRUE(S_ISDIR(lstatOf(dir / "a/b b/c").st_mode));
    EXPECT_TRUE(runner.makeDirectories(dir / "a/b b/c")) << "an existing chain is fine with -p";
}

TEST(RealToolRunner, ShellCharactersInANameReachTheToolLiterally) {
    TempDir dir;
    Runner runner;
    // A shell would expand the variable, the star and the backquotes and would split the line at
    // the semicolon; the folder gets exactly this name only if the text is passed as one argument.
    EXPECT_TRUE(runner.makeDirectory(dir / "$HOME * `id`; x"));
    EXPECT_TRUE(exists(dir / "$HOME * `id`; x"));
}

TEST(RealToolRunner, RemoveTreeRemovesEverythingAndAMissingPathIsSuccess) {
    TempDir dir;
    dir.write("Vorn II/tags/a", "1");
    dir.write("Vorn II/b", "2");
    Runner runner;
    EXPECT_TRUE(runner.removeTree(dir / "Vorn II"));
    EXPECT_FALSE(exists(dir / "Vorn II"));
    EXPECT_TRUE(runner.removeTree(dir / "never there"));
}

TEST(RealToolRunner, ToolsRunInTheWorkingFolderOfThisProcess) {
    TempDir dir;
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    Runner runner;
    // The answer is kept and checked only after the working folder has been put back, since that
    // folder is shared by every later test in this process.
    bool made = runner.runTool({"/bin/mkdir", "made here"});
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(exists(dir / "made here"));
}

TEST(RealToolRunner, AToolThatCannotBeStartedAnswersFalseWithATrace) {
    TempDir dir;
    std::string notExecutable = dir.write("tool", "#!/bin/sh\nexit 0\n");
    // A missing file, a file without the execute bit and a folder: exec refuses each of them, even
    // for root.
    for (const std::string& tool : {dir / "no such tool", notExecutable, dir.path()}) {
        SCOPED_TRACE(tool);
        Runner runner;
        // Made anew in each round, so the text holds the trace of this tool alone.
        testsupport::CaptureStderr capture;
        EXPECT_FALSE(runner.runTool({tool, "x"}));
        std::string trace = capture.text();
        EXPECT_THAT(trace, testing::HasSubstr("IoError: Cannot run program \"" + tool + "\""));
        EXPECT_THAT(trace, testing::HasSubstr("\tat ")) << "the trace says where";
    }
}

TEST(RealToolRunner, AFailingToolIsSilentAndASignalledOneIsAFailure) {
    Runner runner;
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.runTool({"/bin/false"}));
    // `$$` is the shell's own process id, so the shell is killed before it can give an exit
    // status; that must not be taken for 0.
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "kill -9 $$"}));
    // mkdir complains on its error output here, so the empty capture shows that a tool's messages
    // are not passed on.
    EXPECT_FALSE(runner.runTool({"/bin/mkdir", "/proc/cannot/be/made"}));
    EXPECT_EQ(capture.text(), "") << "neither the runner nor the tool writes to the error output";
}

TEST(RealToolRunner, AToolThatWritesAGreatDealStillRunsToItsEnd) {
    Runner runner;
    // Far more than any pipe holds, on both outputs; then a status that shows it got to the end.
    EXPECT_TRUE(
        runner.runTool({"/bin/sh", "-c", "head -c 8000000 /dev/zero >&2; head -c 8000000 /dev/zero"}));
    // Status 3 after all that output must still come back as a failure, which a runner that
    // stopped waiting early could not tell.
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "head -c 8000000 /dev/zero >&2; exit 3"}));
}

TEST(RealToolRunner, AToolReadsAnEmptyInput) {
    Runner runner;
    // `read` fails at the end of its input; a terminal or an inherited pipe would block or succeed.
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "read line"}));
    // head passes on at most one byte of the input and wc counts it, so 0 means that the input was
    // already at its end.
    EXPECT_TRUE(runner.runTool({"/bin/sh", "-c", "test \"$(head -c 1 | wc -c)\" = 0"}));
}

TEST(RealToolRunner, ExtractZipReplacesFilesAndLeavesOutTheFinderData) {
    TempDir dir;
    dir.write("src/Vorn II/readme.txt", "new");
    dir.write("src/__MACOSX/Vorn II/._readme.txt", "fork");
    std::string zip = dir / "Payload.zip";
    // Changing into `src` first keeps the names in the archive relative, such as "Vorn
    // II/readme.txt", so they land directly under `dest`. The single quotes hold the name with a
    // space together.
    std::string command = "cd '" + dir.path() + "/src' && zip -qr '" + zip + "' 'Vorn II' __MACOSX";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Put in place before the extraction, so that reading "new" afterwards proves an existing file
    // is overwritten without a question.
    dir.write("dest/Vorn II/readme.txt", "old");
    Runner runner;
    EXPECT_TRUE(runner.extractZip(zip, dir / "dest"));
    EXPECT_EQ(testsupport::readFile(dir / "dest/Vorn II/readme.txt"), "new");
    EXPECT_FALSE(exists(dir / "dest/__MACOSX"));
    EXPECT_FALSE(runner.extractZip(dir / "missing.zip", dir / "dest"));
}

TEST(RealToolRunner, ChangeModeSetsAFileAndLeavesALinkAndItsTargetAlone) {
    TempDir dir;
    std::string target = dir.write("target", "x");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    std::string link = dir / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::string file = dir.write("file", "y");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    Runner runner;
    EXPECT_TRUE(runner.changeMode(link, "777"));
    // The mask drops the file type that st_mode also carries and keeps the permission, set-id and
    // sticky bits. A chmod that followed the link would have left 0777 here.
    EXPECT_EQ(lstatOf(target).st_mode & 07777, 0600u);
    EXPECT_TRUE(runner.changeMode(file, "777"));
    EXPECT_EQ(lstatOf(file).st_mode & 07777, 0777u);
    EXPECT_FALSE(runner.changeMode(dir / "missing", "777"));
}

TEST(RealToolRunner, ChangeOwnerActsOnALinkNeverItsTarget) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "changing an owner needs root";
    TempDir dir;
    std::string target = dir.write("target", "x");
    std::string link = dir / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Recorded before the change, so the check on the target does not assume which user made it.
    uid_t before = lstatOf(target).st_uid;
    Runner runner;
    EXPECT_TRUE(runner.changeOwner(link, "nobody"));
    EXPECT_EQ(lstatOf(link).st_uid, testsupport::nobodyUid());
    EXPECT_EQ(lstatOf(target).st_uid, before);
    // The same call on the file itself does change its owner, so the unchanged target above is due
    // to the link and not to a call without effect.
    EXPECT_TRUE(runner.changeOwner(target, "nobody"));
    EXPECT_EQ(lstatOf(target).st_uid, testsupport::nobodyUid());
    EXPECT_FALSE(runner.changeOwner(target, "no-such-user-here"));
}

TEST(RealToolRunner, ToolsRunWithTheRightsOfThisProcess) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    TempDir dir;
    // Others may enter and list the folder but not write in it, so mkdir run as nobody fails for
    // want of the write right, where root would succeed.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::string folder = dir / "made by nobody";
    EXPECT_FALSE(testsupport::asNobody([&] { return Runner().makeDirectory(folder); }));
    EXPECT_FALSE(exists(folder));
}
