#include "install/engine/InstallTask.h"

#include "support/CaptureStderr.h"
#include "support/RecordingStatusListener.h"

#include <gtest/gtest.h>

namespace {

using install::engine::InstallTask;
using testsupport::CaptureStderr;
using testsupport::RecordingStatusListener;
using Call = RecordingStatusListener::Call;

// A task that only reports: the reporting rules are the base's, whatever the kind.
class ReportingTask : public InstallTask {
public:
    void execute(install::fileops::FileOperationRunner&) override {}
    bool mustEscalate() override { return false; }
    bool verify() override { return true; }
    std::int64_t getSize() override { return 0; }
};

TEST(InstallTaskTest, WithoutListenersDebugAndMessageEachWriteOneLineToTheErrorOutput) {
    ReportingTask task;
    CaptureStderr capture;
    task.debug("first line");
    task.message("Creating directory: /A/B");
    EXPECT_EQ(capture.text(), "first line\nCreating directory: /A/B\n");
}

TEST(InstallTaskTest, WithAListenerNothingReachesTheErrorOutput) {
    ReportingTask task;
    RecordingStatusListener listener;
    task.addStatusListener(&listener);
    CaptureStderr capture;
    task.debug("a log line");
    task.message("a status line");
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(listener.calls(), (std::vector<Call>{{"", "debug", "a log line"},
                                                   {"", "debug", "a status line"},
                                                   {"", "message", "a status line"}}));
}

TEST(InstallTaskTest, MessageLogsToEveryListenerBeforeAnyReceivesTheStatusLine) {
    ReportingTask task;
    std::vector<Call> calls;
    RecordingStatusListener a("A", calls), b("B", calls);
    task.addStatusListener(&a);
    task.addStatusListener(&b);
    task.message("Verifying...");
    EXPECT_EQ(calls, (std::vector<Call>{{"A", "debug", "Verifying..."},
                                        {"B", "debug", "Verifying..."},
                                        {"A", "message", "Verifying..."},
                                        {"B", "message", "Verifying..."}}));
    EXPECT_EQ(task.listeners().size(), 2u);
}

TEST(InstallTaskTest, TheDefaultProbeIsNone) {
    struct NoUnits : install::engine::ProgressListener {
        void progressChanged(std::int32_t) override {}
    } progress;
    ReportingTask task;
    EXPECT_EQ(task.createWorkItem(progress), nullptr);
}

} // namespace
