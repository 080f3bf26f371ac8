/*
 * Checks how the Mac and Linux runners turn a file operation into a command, by looking at the
 * argument vectors that reach a launcher. The launcher records each vector and answers with a
 * status or launch error chosen by the test, so the expected results do not hang on the tools
 * themselves. A table pairs every operation with its vector on either platform; further tests
 * cover relative paths, operands that begin with a dash, failures, the factory and links. The link
 * test needs real files, because there the runner's answer depends on what lies at the path.
 */
#include "install/utils/FileOperationRunner.h"
#include "install/utils/LinuxFileOperationRunner.h"
#include "install/utils/MacFileOperationRunner.h"
#include "support/CaptureStderr.h"
#include "support/RecordingLauncher.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using install::utils::FileOperationRunner;
using install::utils::LinuxFileOperationRunner;
using install::utils::MacFileOperationRunner;
using testsupport::RecordingLauncher;
using Vector = std::vector<std::string>;

namespace {

// One operation with the whole vector it must give on each platform, tool path first. The
// operation takes the base class, so the same lambda drives both runners.
struct VectorCase {
    const char* name;
    std::function<bool(FileOperationRunner&)> operation;
    Vector onMac;
    Vector onLinux;
};

// Each operation with an absolute path that holds spaces: it must reach the tool as one argument.
const std::vector<VectorCase>& vectorCases() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. With -o, unzip overwrites without asking and so cannot stop to wait for an answer;
    // with -h, chown changes a link itself and not its target.
    static const std::vector<VectorCase> cases = {
        {"makeDirectory",
         [](FileOperationRunner& r) { return r.makeDirectory("/Games/Vorn II"); },
         {"/bin/mkdir", "/Games/Vorn II"},
         {"/bin/mkdir", "/Games/Vorn II"}},
        {"makeDirectories",
         [](FileOperationRunner& r) { return r.makeDirectories("/Games/Vorn II/tags"); },
         {"/bin/mkdir", "-p", "/Games/Vorn II/tags"},
         {"/bin/mkdir", "-p", "/Games/Vorn II/tags"}},
        {"removeTree",
         [](FileOperationRunner& r) { return r.removeTree("/Games/Vorn II"); },
         {"/bin/rm", "-rf", "/Games/Vorn II"},
         {"/bin/rm", "-rf", "/Games/Vorn II"}},
        {"extractZip",
         [](FileOperationRunner& r) { return r.extractZip("/tmp/Vorn II.zip", "/Games/Vorn II"); },
         {"/usr/bin/ditto", "-x", "-k", "--sequesterRsrc", "/tmp/Vorn II.zip", "/Games/Vorn II"},
         {"/usr/bin/unzip", "-o", "-qq", "/tmp/Vorn II.zip", "-x", "__MACOSX/*", "-d", "/Games/Vorn II"}},
        {"changeOwner",
         [](FileOperationRunner& r) { return r.changeOwner("/Games/Vorn II", "vorn player"); },
         {"/usr/sbin/chown", "vorn player", "/Games/Vorn II"},
         {"/bin/chown", "-h", "--", "vorn player", "/Games/Vorn II"}},
        {"changeMode",
         [](FileOperationRunner& r) { return r.changeMode("/Games/Vorn II", "777"); },
         {"/bin/chmod", "777", "/Games/Vorn II"},
         {"/bin/chmod", "--", "777", "/Games/Vorn II"}},
    };
    return cases;
}

// Answers an empty string if getcwd fails, as it does when the path and its terminator need more
// than 4096 bytes.
std::string workingFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

} // namespace

TEST(FileOperationRunnerVectors, EachOperationRunsExactlyItsToolVectorOnce) {
    for (const VectorCase& c : vectorCases()) {
        SCOPED_TRACE(c.name);
        // New launchers for each case keep the records apart, so matching a single vector also
        // proves that the operation ran one command and no more.
        RecordingLauncher macLauncher, linuxLauncher;
        MacFileOperationRunner mac(macLauncher);
        LinuxFileOperationRunner linuxRunner(linuxLauncher);
        EXPECT_TRUE(c.operation(mac));
        EXPECT_TRUE(c.operation(linuxRunner));
        EXPECT_THAT(macLauncher.commands(), testing::ElementsAre(c.onMac));
        EXPECT_THAT(linuxLauncher.commands(), testing::ElementsAre(c.onLinux));
    }
}

TEST(FileOperationRunnerVectors, RelativePathsGetTheWorkingFolderUnnormalised) {
    std::string cwd = workingFolder();
    RecordingLauncher launcher;
    LinuxFileOperationRunner runner(launcher);
    // The working folder and a slash go in front and the rest stays as written: in /w,
    // "./a/../Vorn II" becomes "/w/./a/../Vorn II". Shortening "a/.." as text could name another
    // place if a is a link.
    runner.makeDirectory("./a/../Vorn II");
    runner.extractZip("x//Payload.zip", "..");
    EXPECT_THAT(launcher.commands(),
                testing::ElementsAre(Vector{"/bin/mkdir", cwd + "/./a/../Vorn II"},
                                     Vector{"/usr/bin/unzip", "-o", "-qq", cwd + "/x//Payload.zip", "-x",
                                            "__MACOSX/*", "-d", cwd + "/.."}));
    RecordingLauncher macLauncher;
    MacFileOperationRunner mac(macLauncher);
    // Only the path is completed. The owner has no leading slash either, but must pass through
    // unchanged.
    mac.changeOwner("Vorn II", "player");
    EXPECT_EQ(macLauncher.lastCommand(), (Vector{"/usr/sbin/chown", "player", cwd + "/Vorn II"}));
}

TEST(FileOperationRunnerVectors, AnOwnerOrModeThatLooksLikeAnOptionStaysAnOperand) {
    RecordingLauncher launcher;
    LinuxFileOperationRunner runner(launcher);
    // Without the "--" before it, chown would read this text as its --reference option and take
    // the owner from that file. Behind the "--" it is merely an owner name to look up.
    runner.changeOwner("/Games/Vorn II", "--reference=/etc/shadow");
    EXPECT_EQ(launcher.lastCommand(),
              (Vector{"/bin/chown", "-h", "--", "--reference=/etc/shadow", "/Games/Vorn II"}));
    runner.changeMode("/Games/Vorn II", "-R");
    EXPECT_EQ(launcher.lastCommand(), (Vector{"/bin/chmod", "--", "-R", "/Games/Vorn II"}));
}

TEST(FileOperationRunnerResult, OnlyExitStatusZeroIsSuccess) {
    // Values on both sides of zero are tried, so a check for positive or for negative statuses
    // alone would not pass.
    for (int status : {0, 1, 2, 127, 255, -1}) {
        SCOPED_TRACE(status);
        RecordingLauncher launcher;
        launcher.setExitStatus(status);
        LinuxFileOperationRunner runner(launcher);
        EXPECT_EQ(runner.removeTree("/nowhere"), status == 0);
    }
}

TEST(FileOperationRunnerResult, ALaunchThatFailsAnswersFalseAndWritesItsTrace) {
    RecordingLauncher launcher;
    launcher.setLaunchError("Cannot run program \"/bin/mkdir\": no process slot");
    LinuxFileOperationRunner runner(launcher);
    // Must be in place before the operation runs, since the trace is written during that call.
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.makeDirectory("/Games/Vorn II"));
    std::string trace = capture.text();
    EXPECT_THAT(trace, testing::HasSubstr("install::utils::IoError: Cannot run program \"/bin/mkdir\""));
    EXPECT_EQ(launcher.commands().size(), 1u) << "no retry";
}

TEST(FileOperationRunnerCreate, AnswersTheRunnerOfThisPlatformOverTheGivenLauncher) {
    RecordingLauncher launcher;
    auto runner = FileOperationRunner::create(launcher);
    ASSERT_NE(dynamic_cast<LinuxFileOperationRunner*>(runner.get()), nullptr);
    // The command turning up in this launcher shows that the runner uses the one given to create.
    runner->extractZip("/a.zip", "/b");
    EXPECT_EQ(launcher.lastCommand().at(0), "/usr/bin/unzip");
}

TEST(FileOperationRunnerLinks, ChangeModeOfALinkRunsNothingAndAnswersTrue) {
    testsupport::TempDir dir;
    std::string target = dir.write("target", "x");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
    // This link's target does not exist, so a check that follows links would take the path for a
    // missing one.
    ASSERT_EQ(::symlink((dir / "missing").c_str(), (dir / "dangling").c_str()), 0);
    RecordingLauncher launcher;
    LinuxFileOperationRunner runner(launcher);
    // chmod follows a link named as its operand: running it would change the target's mode, and
    // would fail on the dangling link.
    EXPECT_TRUE(runner.changeMode(dir / "link", "777"));
    EXPECT_TRUE(runner.changeMode(dir / "dangling", "777"));
    EXPECT_TRUE(launcher.commands().empty());
    runner.changeMode(dir / "missing", "777");
    EXPECT_EQ(launcher.commands().size(), 1u) << "a missing path is left to the tool to fail";
}
