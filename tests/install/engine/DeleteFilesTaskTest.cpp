#include "install/engine/DeleteFilesTask.h"

#include "FileTaskFixture.h"
#include "support/AsNobody.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

using install::engine::DeleteFilesTask;
using install::fileops::FileOperationRunner;
using testsupport::RecordingStatusListener;
using testsupport::TempDir;
namespace fs = std::filesystem;

class DeleteFilesTaskTest : public testsupport::FileTaskFixture {
protected:
    void chmod(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

    // The answer and the lines of mustEscalate asked as an unprivileged user.
    std::pair<bool, std::string> escalationAsNobody(const std::vector<std::string>& paths) {
        std::string errors;
        bool answer = testsupport::asNobody([&] { return DeleteFilesTask(paths).mustEscalate(); }, &errors);
        return {answer, errors};
    }
};

TEST_F(DeleteFilesTaskTest, RemovesFilesAndTreesInOrderSilently) {
    std::string tree = dir.mkdir("Vorn II Map Tools");
    dir.write("Vorn II Map Tools/Data/maps/one.map", "map");
    std::string file = dir.write("Read Me", "text");
    DeleteFilesTask task({tree, file});
    task.addStatusListener(&listener);
    task.execute(*runner);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(task.verify());
    EXPECT_TRUE(listener.calls().empty());
}

TEST_F(DeleteFilesTaskTest, WhenNothingExistsNoToolRunsAndNothingNeedsRights) {
    DeleteFilesTask task({dir / "gone", dir / "also gone/inside"});
    task.addStatusListener(&listener);
    task.execute(*recordingRunner);
    EXPECT_TRUE(recording.commands().empty());
    EXPECT_FALSE(task.mustEscalate());
    EXPECT_TRUE(task.verify());
    EXPECT_TRUE(listener.calls().empty());
}

TEST_F(DeleteFilesTaskTest, OnlyExistingEntriesReachTheTool) {
    std::string file = dir.write("old.zip", "zip");
    DeleteFilesTask task({dir / "missing", file});
    task.execute(*recordingRunner);
    EXPECT_EQ(recording.commands(), (std::vector<std::vector<std::string>>{{"/bin/rm", "-rf", file}}));
}

TEST_F(DeleteFilesTaskTest, ADanglingLinkCountsAsMissing) {
    std::string link = dir / "dangling";
    fs::create_symlink(dir / "no such target", link);
    DeleteFilesTask task({link});
    task.addStatusListener(&listener);
    task.execute(*recordingRunner);
    EXPECT_TRUE(recording.commands().empty());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(task.verify());
    EXPECT_FALSE(task.mustEscalate());
    EXPECT_TRUE(listener.calls().empty());
}

TEST_F(DeleteFilesTaskTest, VerifyNamesTheFirstEntryLeft) {
    std::string first = dir.write("first", "1");
    std::string second = dir.mkdir("second");
    DeleteFilesTask task({dir / "gone", first, second});
    task.addStatusListener(&listener);
    EXPECT_FALSE(task.verify());
    EXPECT_EQ(listener.calls(),
              (std::vector<RecordingStatusListener::Call>{{"", "debug", first + " exists, not deleted."}}));
}

TEST_F(DeleteFilesTaskTest, CountsOneUnitAndWritesNothing) {
    struct NoUnits : install::engine::ProgressListener {
        void progressChanged(std::int32_t) override {}
    } progress;
    DeleteFilesTask task({dir / "x"});
    EXPECT_EQ(task.getSize(), 0);
    EXPECT_EQ(task.createWorkItem(progress), nullptr);
}

// The paths travel as one List of Files in their order, each path as UTF-16 units: a character
// beyond ASCII is one unit, not its UTF-8 bytes.
TEST_F(DeleteFilesTaskTest, TravelsAsItsPathsInOrder) {
    const std::vector<std::string> paths{"/Applications/Vorn II/Map Tools", "/Volumes/Donn\u00e9es/old"};
    const std::string text = testsupport::sentText(std::make_shared<DeleteFilesTask>(paths));
    EXPECT_EQ(text, "a(0 List 1 l(1 DeleteFilesTask a(2 List 0) a(3 List 2 l(4 File " +
                        testsupport::wireString(5, u"/Applications/Vorn II/Map Tools") + ") l(6 File " +
                        testsupport::wireString(7, u"/Volumes/Donn\u00e9es/old") + "))))");
    EXPECT_NE(text.find("c233"), std::string::npos);

    auto received = testsupport::receivedTask<DeleteFilesTask>(text);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->paths(), paths);
    EXPECT_TRUE(received->listeners().empty());
}

// Fixtures are made by root; an unprivileged user can write only what is given mode 0666 or 0777.
class DeletabilityTest : public DeleteFilesTaskTest {
protected:
    void SetUp() override {
        if (!testsupport::runningAsRoot())
            GTEST_SKIP() << "needs root to check as an unprivileged user";
        chmod(dir.path(), 0755);
        locked = dir.mkdir("locked"); // 0755, root's: nobody may not add or remove entries here
        chmod(locked, 0755);
    }

    std::string writableFile(const std::string& relative) {
        std::string path = dir.write(relative, "data");
        chmod(path, 0666);
        return path;
    }

    std::string locked;
};

TEST_F(DeletabilityTest, AnEmptyFolderIsDeletableWhateverItsPermissions) {
    for (mode_t mode : {0000, 0500, 0755}) {
        std::string empty = dir.mkdir("locked/empty" + std::to_string(mode));
        chmod(empty, mode);
        auto [escalate, lines] = escalationAsNobody({empty});
        EXPECT_FALSE(escalate) << std::oct << mode;
        EXPECT_EQ(lines, "");
    }
}

TEST_F(DeletabilityTest, WritableFilesAreDeletableThoughTheirFoldersAreNot) {
    writableFile("locked/tools/a.map");
    writableFile("locked/tools/sub/b.map");
    chmod(locked + "/tools", 0755);
    chmod(locked + "/tools/sub", 0755);
    std::string single = writableFile("locked/single");
    auto [escalate, lines] = escalationAsNobody({locked + "/tools", single});
    EXPECT_FALSE(escalate);
    EXPECT_EQ(lines, "");
}

TEST_F(DeletabilityTest, ANestedFileNobodyCanWriteNamesOnlyTheTopEntry) {
    writableFile("locked/tools/a.map");
    dir.write("locked/tools/deep/er/b.map", "root's"); // 0644
    auto [escalate, lines] = escalationAsNobody({dir / "missing", locked + "/tools"});
    EXPECT_TRUE(escalate);
    EXPECT_EQ(lines, locked + "/tools not deletable, must escalate.\n");
}

TEST_F(DeletabilityTest, OfTwoEntriesNotDeletableOnlyTheFirstIsNamed) {
    std::string first = dir.write("locked/first", "root's");
    std::string second = dir.write("locked/second", "root's");
    auto [escalate, lines] = escalationAsNobody({first, second});
    EXPECT_TRUE(escalate);
    EXPECT_EQ(lines, first + " not deletable, must escalate.\n");
}

TEST_F(DeletabilityTest, LinksAreFollowedIntoWhatTheyLeadTo) {
    std::string outside = dir.mkdir("outside");
    dir.write("outside/system file", "root's");
    writableFile("locked/tools/a.map");
    fs::create_directory_symlink(outside, locked + "/tools/link");
    auto [escalate, lines] = escalationAsNobody({locked + "/tools"});
    EXPECT_TRUE(escalate);
    EXPECT_EQ(lines, locked + "/tools not deletable, must escalate.\n");
}

TEST_F(DeletabilityTest, ALinkToTheRootEnds) {
    writableFile("locked/tools/a.map");
    fs::create_directory_symlink("/", locked + "/tools/root");
    auto [escalate, lines] = escalationAsNobody({locked + "/tools"});
    EXPECT_TRUE(escalate); // the system's files are not the user's to delete
    EXPECT_EQ(lines, locked + "/tools not deletable, must escalate.\n");
}

// A link back up the tree would send a walk that follows links round forever; every folder is
// entered once, so the walk ends, and what it found decides.
TEST_F(DeleteFilesTaskTest, ALinkCycleInsideTheTreeEnds) {
    std::string tree = dir.mkdir("tools");
    dir.write("tools/a/b/file", "data");
    fs::create_directory_symlink(tree, tree + "/a/b/up");
    fs::create_directory_symlink(tree + "/a", tree + "/loop");
    DeleteFilesTask task({tree});
    EXPECT_FALSE(task.mustEscalate()); // as the owner of everything in it
    task.execute(*runner);
    EXPECT_TRUE(task.verify());
}

TEST_F(DeletabilityTest, ALinkCycleEndsWithWhatTheTreeHolds) {
    writableFile("locked/tools/a/file");
    chmod(locked + "/tools/a", 0777);
    fs::create_directory_symlink(locked + "/tools", locked + "/tools/a/up");
    EXPECT_FALSE(escalationAsNobody({locked + "/tools"}).first);
    dir.write("locked/tools/a/root's", "root's");
    EXPECT_TRUE(escalationAsNobody({locked + "/tools"}).first);
}

// Removing a link removes the link, so what it leads to never decides; whether the user may remove
// the link itself does.
TEST_F(DeletabilityTest, ALinkIsJudgedByTheFolderThatHoldsItNeverByItsTarget) {
    std::string system = dir.mkdir("locked/system");
    dir.write("locked/system/root's", "root's");
    std::string open = dir.mkdir("locked/tools");
    chmod(open, 0777);
    fs::create_directory_symlink(system, open + "/planted");
    EXPECT_FALSE(escalationAsNobody({open}).first) << "the link lies in a folder the user may write";

    std::string shut = dir.mkdir("locked/shut");
    fs::create_symlink(system + "/root's", shut + "/link");
    EXPECT_TRUE(escalationAsNobody({shut}).first) << "the link lies in a folder the user may not write";
}

} // namespace
