#include "install/engine/LaunchHelper.h"

#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/ErrorStreamForwarder.h"
#include "install/engine/TaskListWriter.h"
#include "install/utils/ChildProcess.h"
#include "install/utils/ExecutablePath.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using namespace install::engine;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::TempDir;

// A task that answers mustEscalate as told and counts the questions. It has no form in the task-list
// stream, so a list holding it cannot be written; the questions come before that.
class EscalationProbe : public InstallTask {
public:
    explicit EscalationProbe(bool answer, bool raises = false) : answer_(answer), raises_(raises) {}
    void execute(install::fileops::FileOperationRunner&) override {}
    bool mustEscalate() override {
        ++asked;
        if (raises_)
            throw std::runtime_error("cannot tell");
        return answer_;
    }
    bool verify() override { return true; }
    std::int64_t getSize() override { return 0; }
    int asked = 0;

private:
    bool answer_;
    bool raises_;
};

std::string readAll(install::utils::InputStream& stream) {
    std::string text;
    std::uint8_t buffer[4096];
    size_t n;
    while ((n = stream.read(buffer, sizeof buffer)) > 0)
        text.append(reinterpret_cast<const char*>(buffer), n);
    return text;
}

class LaunchHelperTest : public ::testing::Test {
protected:
    void TearDown() override { setHelperCommandForTesting({}); }

    // A scripted helper: bash running `script`.
    static void helperScript(const std::string& script) {
        setHelperCommandForTesting({"/bin/bash", "-c", script});
    }
};

TEST_F(LaunchHelperTest, HelperIsTheOwnExecutableInHelperMode) {
    install::utils::setExecutablePath("/Applications/Setup.app/Contents/MacOS/Setup");
    EXPECT_EQ(helperCommand(),
              (std::vector<std::string>{"/Applications/Setup.app/Contents/MacOS/Setup", "-helper"}));
    setHelperCommandForTesting({"/bin/echo", "scripted"});
    EXPECT_EQ(helperCommand(), (std::vector<std::string>{"/bin/echo", "scripted"}));
    setHelperCommandForTesting({});
    EXPECT_EQ(helperCommand().back(), "-helper");
}

// The scripted helper copies exactly the list's bytes to its output, then says whether its input
// was closed behind them ("open" when nothing more came within a second, "closed" at its end).
TEST_F(LaunchHelperTest, PlainHelperGetsTheListAndKeepsItsInputOpen) {
    TempDir dir;
    TaskList tasks{std::make_shared<CreateDirectoryTask>(dir / "a", false),
                   std::make_shared<DeleteFilesTask>(std::vector<std::string>{dir / "b", dir / "c"})};
    const std::string list = TaskListWriter().text(tasks);
    helperScript("head -c " + std::to_string(list.size()) +
                 "; if read -r -t 1 more; then echo ' more'; elif [ $? -gt 128 ]; then echo ' open'; "
                 "else echo ' closed'; fi");

    auto process = launchHelper(tasks);

    ASSERT_NE(process, nullptr);
    EXPECT_NE(dynamic_cast<install::utils::ChildProcess*>(process.get()), nullptr);
    EXPECT_EQ(readAll(process->getInputStream()), list + " open\n");
    EXPECT_EQ(process->waitFor(), 0);
}

TEST_F(LaunchHelperTest, HelperErrorLinesReachTheErrorOutputLineByLine) {
    helperScript("printf 'first\\nsecond\\r\\n\\nlast' >&2");
    testsupport::CaptureStderr capture;
    auto process = launchHelper({});
    ASSERT_NE(process, nullptr);
    {
        ErrorStreamForwarder forwarder(process->getErrorStream());
        forwarder.start();
        process->waitFor();
    }
    EXPECT_EQ(capture.text(), "first\nsecond\r\n\nlast\n");
}

TEST_F(LaunchHelperTest, EscalationIsAskedInOrderUntilTheFirstYes) {
    setHelperCommandForTesting({"/bin/true"});
    struct Case {
        std::vector<bool> answers;
        std::vector<int> asked;
    };
    const Case cases[] = {
        {{false, false, true}, {1, 1, 1}},
        {{true, false, false}, {1, 0, 0}},
        {{false, true, true}, {1, 1, 0}},
        {{false, false}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<EscalationProbe>> probes;
        TaskList tasks;
        for (bool answer : c.answers) {
            probes.push_back(std::make_shared<EscalationProbe>(answer));
            tasks.push_back(probes.back());
        }
        testsupport::CaptureStderr capture;
        // A list with these tasks cannot be written: the helper is started and then given up.
        EXPECT_EQ(launchHelper(tasks), nullptr);
        EXPECT_THAT(capture.text(), HasSubstr("EscalationProbe"));
        std::vector<int> asked;
        for (const auto& probe : probes)
            asked.push_back(probe->asked);
        EXPECT_EQ(asked, c.asked) << ::testing::PrintToString(c.answers);
    }
}

TEST_F(LaunchHelperTest, ErrorOfAnEscalationQuestionReachesTheCallerBeforeAnyStart) {
    TempDir dir;
    helperScript("touch '" + dir / "started" + "'");
    auto raising = std::make_shared<EscalationProbe>(false, true);
    auto later = std::make_shared<EscalationProbe>(true);
    EXPECT_THROW(launchHelper({raising, later}), std::runtime_error);
    EXPECT_EQ(later->asked, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "started"));
}

TEST_F(LaunchHelperTest, HelperThatCannotBeStartedGivesNoneWithItsTrace) {
    TempDir dir;
    setHelperCommandForTesting({dir / "no such helper", "-helper"});
    struct Case {
        bool escalate;
        const char* trace;
    };
    for (const Case& c : {Case{false, "no such helper"}, Case{true, "administrator rights"}}) {
        TaskList tasks;
        if (c.escalate)
            tasks.push_back(std::make_shared<EscalationProbe>(true));
        testsupport::CaptureStderr capture;
        EXPECT_EQ(launchHelper(tasks), nullptr) << c.escalate;
        EXPECT_THAT(capture.text(), HasSubstr(c.trace)) << c.escalate;
    }
}

// A helper that has already gone: writing the list breaks the pipe. That is neither reported nor the
// end of this process; the caller still gets the process, whose output then ends with no records.
TEST_F(LaunchHelperTest, HelperThatHasGoneStillGivesTheProcess) {
    setHelperCommandForTesting({"/bin/true"});
    std::vector<std::string> paths;
    for (int i = 0; i < 20000; ++i)
        paths.push_back("/nowhere/a path long enough to fill the pipe many times over " + std::to_string(i));
    TaskList tasks{std::make_shared<DeleteFilesTask>(paths)};
    ASSERT_GT(TaskListWriter().text(tasks).size(), 1024U * 1024U);

    testsupport::CaptureStderr capture;
    auto process = launchHelper(tasks);

    ASSERT_NE(process, nullptr);
    EXPECT_THAT(readAll(process->getInputStream()), IsEmpty());
    EXPECT_EQ(process->waitFor(), 0);
    EXPECT_THAT(capture.text(), IsEmpty());
}

} // namespace
