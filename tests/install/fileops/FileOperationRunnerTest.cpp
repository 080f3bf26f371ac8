#include "install/fileops/LinuxFileOperationRunner.h"
#include "install/fileops/MacFileOperationRunner.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "support/CaptureStderr.h"
#include "support/RecordingLauncher.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

using install::fileops::FileOperationRunner;
using install::fileops::LinuxFileOperationRunner;
using install::fileops::MacFileOperationRunner;
using testsupport::RecordingLauncher;
using Vector = std::vector<std::string>;

namespace {

struct VectorCase {
    const char* name;
    std::function<bool(FileOperationRunner&)> operation;
    Vector onMac;
};

// Each operation with an absolute path that holds spaces: it must reach the tool as one argument.
const std::vector<VectorCase>& vectorCases() {
    static const std::vector<VectorCase> cases = {
        {"makeDirectory",
         [](FileOperationRunner& r) { return r.makeDirectory("/Games/Vorn II"); },
         {"/bin/mkdir", "/Games/Vorn II"}},
        {"makeDirectories",
         [](FileOperationRunner& r) { return r.makeDirectories("/Games/Vorn II/tags"); },
         {"/bin/mkdir", "-p", "/Games/Vorn II/tags"}},
        {"removeTree",
         [](FileOperationRunner& r) { return r.removeTree("/Games/Vorn II"); },
         {"/bin/rm", "-rf", "/Games/Vorn II"}},
        {"extractZip",
         [](FileOperationRunner& r) { return r.extractZip("/tmp/Vorn II.zip", "/Games/Vorn II"); },
         {"/usr/bin/ditto", "-x", "-k", "--sequesterRsrc", "/tmp/Vorn II.zip", "/Games/Vorn II"}},
        {"changeOwner",
         [](FileOperationRunner& r) { return r.changeOwner("/Games/Vorn II", "vorn player"); },
         {"/usr/sbin/chown", "vorn player", "/Games/Vorn II"}},
        {"changeMode",
         [](FileOperationRunner& r) { return r.changeMode("/Games/Vorn II", "777"); },
         {"/bin/chmod", "777", "/Games/Vorn II"}},
    };
    return cases;
}

std::string workingFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

} // namespace

TEST(FileOperationRunnerVectors, EachOperationRunsExactlyItsToolVectorOnce) {
    for (const VectorCase& c : vectorCases()) {
        SCOPED_TRACE(c.name);
        RecordingLauncher launcher;
        MacFileOperationRunner mac(launcher);
        EXPECT_TRUE(c.operation(mac));
        EXPECT_THAT(launcher.commands(), testing::ElementsAre(c.onMac));
    }
}

TEST(FileOperationRunnerVectors, RelativePathsGetTheWorkingFolderUnnormalised) {
    std::string cwd = workingFolder();
    RecordingLauncher launcher;
    MacFileOperationRunner mac(launcher);
    mac.makeDirectory("./a/../Vorn II");
    mac.extractZip("x//Payload.zip", "..");
    mac.changeOwner("Vorn II", "player");
    EXPECT_THAT(launcher.commands(),
                testing::ElementsAre(Vector{"/bin/mkdir", cwd + "/./a/../Vorn II"},
                                     Vector{"/usr/bin/ditto", "-x", "-k", "--sequesterRsrc",
                                            cwd + "/x//Payload.zip", cwd + "/.."},
                                     Vector{"/usr/sbin/chown", "player", cwd + "/Vorn II"}));
}

TEST(FileOperationRunnerResult, OnlyExitStatusZeroIsSuccess) {
    for (int status : {0, 1, 2, 127, 255, -1}) {
        SCOPED_TRACE(status);
        RecordingLauncher launcher;
        launcher.setExitStatus(status);
        MacFileOperationRunner runner(launcher);
        EXPECT_EQ(runner.removeTree("/nowhere"), status == 0);
    }
}

TEST(FileOperationRunnerResult, ALaunchThatFailsAnswersFalseAndWritesItsTrace) {
    RecordingLauncher launcher;
    launcher.setLaunchError("Cannot run program \"/bin/mkdir\": no process slot");
    MacFileOperationRunner runner(launcher);
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.makeDirectory("/Games/Vorn II"));
    std::string trace = capture.text();
    EXPECT_THAT(trace, testing::HasSubstr("install::utils::IoError: Cannot run program \"/bin/mkdir\""));
    EXPECT_EQ(launcher.commands().size(), 1u) << "no retry";
}

TEST(FileOperationRunnerCreate, AnswersTheRunnerOfThisPlatformOverTheGivenLauncher) {
    testsupport::TempDir dir;
    RecordingLauncher launcher;
    auto runner = install::fileops::PlatformFileOperationRunner::create(launcher);
    ASSERT_NE(dynamic_cast<LinuxFileOperationRunner*>(runner.get()), nullptr);
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner->extractZip(dir / "missing.zip", dir.path()));
    EXPECT_TRUE(launcher.commands().empty()) << "extraction starts no tool";
}

TEST(FileOperationRunnerLinks, ChangeModeOfALinkRunsNothingAndAnswersTrue) {
    testsupport::TempDir dir;
    std::string target = dir.write("target", "x");
    ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "missing").c_str(), (dir / "dangling").c_str()), 0);
    LinuxFileOperationRunner runner;
    EXPECT_TRUE(runner.changeMode(dir / "link", "777"));
    EXPECT_TRUE(runner.changeMode(dir / "dangling", "777"));
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.changeMode(dir / "missing", "777")) << "a missing path fails in-process";
}

namespace {

// The tool runner over the launcher the helper would use.
struct ToolRunner : MacFileOperationRunner {
    ToolRunner() : MacFileOperationRunner(install::utils::directLauncher()) {}
};

} // namespace

TEST(ToolFileOperationRunner, ToolsRunInTheWorkingFolderOfThisProcess) {
    testsupport::TempDir dir;
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    ToolRunner runner;
    bool made = runner.runTool({"/bin/mkdir", "made here"});
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_TRUE(made);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "made here"));
}

TEST(ToolFileOperationRunner, AToolThatCannotBeStartedAnswersFalseWithATrace) {
    testsupport::TempDir dir;
    std::string notExecutable = dir.write("tool", "#!/bin/sh\nexit 0\n");
    for (const std::string& tool : {dir / "no such tool", notExecutable, dir.path()}) {
        SCOPED_TRACE(tool);
        ToolRunner runner;
        testsupport::CaptureStderr capture;
        EXPECT_FALSE(runner.runTool({tool, "x"}));
        std::string trace = capture.text();
        EXPECT_THAT(trace, testing::HasSubstr("IoError: Cannot run program \"" + tool + "\""));
        EXPECT_THAT(trace, testing::HasSubstr("\tat ")) << "the trace says where";
    }
}

TEST(ToolFileOperationRunner, AFailingToolIsSilentAndASignalledOneIsAFailure) {
    ToolRunner runner;
    testsupport::CaptureStderr capture;
    EXPECT_FALSE(runner.runTool({"/bin/false"}));
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "kill -9 $$"}));
    EXPECT_FALSE(runner.runTool({"/bin/mkdir", "/proc/cannot/be/made"}));
    EXPECT_EQ(capture.text(), "") << "neither the runner nor the tool writes to the error output";
}

TEST(ToolFileOperationRunner, AToolThatWritesAGreatDealStillRunsToItsEnd) {
    ToolRunner runner;
    // Far more than any pipe holds, on both outputs; then a status that shows it got to the end.
    EXPECT_TRUE(
        runner.runTool({"/bin/sh", "-c", "head -c 8000000 /dev/zero >&2; head -c 8000000 /dev/zero"}));
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "head -c 8000000 /dev/zero >&2; exit 3"}));
}

TEST(ToolFileOperationRunner, AToolReadsAnEmptyInput) {
    ToolRunner runner;
    // `read` fails at the end of its input; a terminal or an inherited pipe would block or succeed.
    EXPECT_FALSE(runner.runTool({"/bin/sh", "-c", "read line"}));
    EXPECT_TRUE(runner.runTool({"/bin/sh", "-c", "test \"$(head -c 1 | wc -c)\" = 0"}));
}
