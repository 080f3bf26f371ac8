#include "install/engine/CreateDirectoryTask.h"

#include "FileTaskFixture.h"
#include "support/AsNobody.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using install::engine::CreateDirectoryTask;
using install::fileops::FileOperationRunner;
using testsupport::RecordingStatusListener;
using testsupport::TempDir;

class CreateDirectoryTaskTest : public testsupport::FileTaskFixture {};

TEST_F(CreateDirectoryTaskTest, AnExistingFolderStartsNoToolWritesNoLineAndVerifies) {
    CreateDirectoryTask task(dir.mkdir("Vorn II"), false);
    task.addStatusListener(&listener);
    task.execute(*recordingRunner);
    EXPECT_TRUE(recording.commands().empty());
    EXPECT_TRUE(task.verify());
    EXPECT_TRUE(listener.calls().empty());
}

TEST_F(CreateDirectoryTaskTest, AMissingFolderIsReportedAndMade) {
    std::string folder = dir / "Vorn II";
    CreateDirectoryTask task(folder, false);
    task.addStatusListener(&listener);
    task.execute(*runner);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(listener.texts("message"), (std::vector<std::string>{"Creating directory: " + folder}));
    EXPECT_EQ(listener.texts("debug"), (std::vector<std::string>{"Creating directory: " + folder}));
    EXPECT_TRUE(task.verify());
    EXPECT_EQ(listener.calls().size(), 2u);
}

TEST_F(CreateDirectoryTaskTest, TheStatusLineCarriesTheAbsolutePathOfARelativeFolder) {
    std::string saved = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    CreateDirectoryTask task("tags", false);
    task.addStatusListener(&listener);
    task.execute(*recordingRunner);
    ASSERT_EQ(::chdir(saved.c_str()), 0);
    EXPECT_EQ(listener.texts("message"),
              (std::vector<std::string>{"Creating directory: " + dir.path() + "/tags"}));
    ASSERT_EQ(recording.commands().size(), 1u);
    EXPECT_EQ(recording.lastCommand(), (std::vector<std::string>{"/bin/mkdir", dir.path() + "/tags"}));
}

TEST_F(CreateDirectoryTaskTest, AMissingParentMakesTheToolFailAndVerifyNameTheFolder) {
    std::string folder = dir / "missing/Vorn II";
    CreateDirectoryTask task(folder, false);
    task.addStatusListener(&listener);
    task.execute(*runner);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(task.verify());
    EXPECT_EQ(listener.calls().back(),
              (RecordingStatusListener::Call{"", "debug", folder + " does not exist."}));
}

TEST_F(CreateDirectoryTaskTest, WithParentsMakesTheWholeChain) {
    std::string folder = dir / "a/b/Vorn II";
    CreateDirectoryTask task(folder, true);
    task.execute(*runner);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(task.verify());
}

TEST_F(CreateDirectoryTaskTest, CountsOneUnitAndWritesNothing) {
    struct NoUnits : install::engine::ProgressListener {
        void progressChanged(std::int32_t) override {}
    } progress;
    CreateDirectoryTask task(dir / "x", false);
    EXPECT_EQ(task.getSize(), 0);
    EXPECT_EQ(task.createWorkItem(progress), nullptr);
}

// The fields travel by position, after the always empty listener list: the folder as a File holding
// its path's UTF-16 units, then the flag.
TEST_F(CreateDirectoryTaskTest, TravelsAsItsFolderThenItsFlag) {
    const std::string sent = testsupport::sentText(std::make_shared<CreateDirectoryTask>("/A/B", false));
    EXPECT_EQ(sent,
              "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String 4 c47 c65 c47 c66)) z0))");

    for (bool withParents : {false, true}) {
        SCOPED_TRACE(withParents ? "with parents" : "without parents");
        const std::string text = testsupport::sentText(
            std::make_shared<CreateDirectoryTask>("/Applications/Vorn II", withParents));
        EXPECT_EQ(text, "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File " +
                            testsupport::wireString(4, u"/Applications/Vorn II") + ") z" +
                            (withParents ? "1" : "0") + "))");
        auto received = testsupport::receivedTask<CreateDirectoryTask>(text);
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->directory(), "/Applications/Vorn II");
        EXPECT_EQ(received->withParents(), withParents);
        EXPECT_TRUE(received->listeners().empty());
    }
}

// Escalation is asked as the user who runs the interface: folders made by root and left at 0755 are
// what an unprivileged user cannot write.
TEST_F(CreateDirectoryTaskTest, MustEscalateWhereTheNearestExistingFolderIsNotWritable) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to check as an unprivileged user";
    ::chmod(dir.path().c_str(), 0755);
    std::string applications = dir.mkdir("Applications");
    ::chmod(applications.c_str(), 0755);
    std::string open = dir.mkdir("Open");
    ::chmod(open.c_str(), 0777);

    struct Case {
        std::string directory;
        bool escalate;
    };
    const Case cases[] = {
        {applications + "/Vorn II", true},
        {applications + "/Vorn II/tags", true}, // the nearest existing path is still /Applications
        {open + "/Vorn II", false},
        {open + "/Vorn II/tags", false},
        {applications, true}, // an existing folder is its own nearest path
    };
    for (const auto& c : cases) {
        std::string errors;
        bool answer = testsupport::asNobody(
            [&] { return CreateDirectoryTask(c.directory, false).mustEscalate(); }, &errors);
        EXPECT_EQ(answer, c.escalate) << c.directory;
        EXPECT_EQ(errors, c.escalate ? c.directory + " not writeable, must escalate.\n" : "") << c.directory;
    }
}

TEST_F(CreateDirectoryTaskTest, RootNeedsNoEscalation) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "checks the answer for root";
    std::string applications = dir.mkdir("Applications");
    ::chmod(applications.c_str(), 0555);
    EXPECT_FALSE(CreateDirectoryTask(applications + "/Vorn II", false).mustEscalate());
}

} // namespace
