#include "install/engine/SetOwnerAndModeTask.h"

#include "FileTaskFixture.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using install::engine::SetOwnerAndModeTask;
using install::fileops::FileOperationRunner;
using testsupport::RecordingStatusListener;
using testsupport::TempDir;

class SetOwnerAndModeTaskTest : public testsupport::FileTaskFixture {
protected:
    struct stat statOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st;
    }
};

TEST_F(SetOwnerAndModeTaskTest, ChangesOwnerThenModeOfTheOnePathOnly) {
    std::string folder = dir.mkdir("Vorn II");
    std::string inside = dir.write("Vorn II/Vorn II.app", "game");
    ::chmod(inside.c_str(), 0644);
    SetOwnerAndModeTask task(folder, "nobody", "777");
    task.addStatusListener(&listener);
    task.execute(*recordingRunner);
    ASSERT_EQ(recording.commands().size(), 2u);
    EXPECT_EQ(recording.commands()[0].front(), "/usr/sbin/chown");
    EXPECT_EQ(recording.commands()[1].front(), "/bin/chmod");
    EXPECT_TRUE(listener.calls().empty());

    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "only root gives files away";
    task.execute(*runner);
    EXPECT_EQ(statOf(folder).st_uid, testsupport::nobodyUid());
    EXPECT_EQ(statOf(folder).st_mode & 07777, 0777u);
    EXPECT_EQ(statOf(inside).st_uid, 0u);
    EXPECT_EQ(statOf(inside).st_mode & 07777, 0644u);
    EXPECT_TRUE(task.verify());
    EXPECT_TRUE(listener.calls().empty());
}

TEST_F(SetOwnerAndModeTaskTest, AMissingPathMakesBothToolsFailAndStillVerifies) {
    SetOwnerAndModeTask task(dir / "missing", "nobody", "777");
    task.addStatusListener(&listener);
    testsupport::CaptureStderr capture;
    task.execute(*runner);
    EXPECT_TRUE(task.verify());
    EXPECT_FALSE(task.mustEscalate());
    EXPECT_TRUE(listener.calls().empty());
    EXPECT_EQ(capture.text(), ""); // failed tools are silent; only tools that cannot start leave a trace
}

TEST_F(SetOwnerAndModeTaskTest, NeverNeedsRightsAndCountsOneUnit) {
    struct NoUnits : install::engine::ProgressListener {
        void progressChanged(std::int32_t) override {}
    } progress;
    SetOwnerAndModeTask task("/", "root", "777");
    EXPECT_FALSE(task.mustEscalate());
    EXPECT_EQ(task.getSize(), 0);
    EXPECT_EQ(task.createWorkItem(progress), nullptr);
    if (testsupport::runningAsRoot()) {
        EXPECT_FALSE(
            testsupport::asNobody([] { return SetOwnerAndModeTask("/", "root", "777").mustEscalate(); }));
    }
}

// The fields travel by position, after the always empty listener list: the target as a File, then
// the owner and the mode as plain texts.
TEST_F(SetOwnerAndModeTaskTest, TravelsAsTargetThenOwnerThenMode) {
    const std::string text = testsupport::sentText(
        std::make_shared<SetOwnerAndModeTask>("/Applications/Vorn II/tags", "player", "777"));
    EXPECT_EQ(text, "a(0 List 1 l(1 SetOwnerAndModeTask a(2 List 0) l(3 File " +
                        testsupport::wireString(4, u"/Applications/Vorn II/tags") + ") " +
                        "a(5 String 6 c112 c108 c97 c121 c101 c114) a(6 String 3 c55 c55 c55)))");

    auto received = testsupport::receivedTask<SetOwnerAndModeTask>(text);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->target(), "/Applications/Vorn II/tags");
    EXPECT_EQ(received->owner(), "player");
    EXPECT_EQ(received->mode(), "777");
    EXPECT_TRUE(received->listeners().empty());
}

} // namespace
