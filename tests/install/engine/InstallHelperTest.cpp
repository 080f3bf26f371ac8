#include "install/engine/InstallHelper.h"

#include "RecordLog.h"
#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/TemporaryZipFile.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryOutputStream.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

using namespace install::engine;
using install::utils::MemoryOutputStream;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::recordsIn;
using testsupport::TempDir;

namespace fs = std::filesystem;

// How far a probe of the test's own has been sampled, shared with the task that waits for it.
struct ProbeState {
    std::mutex lock;
    std::condition_variable sampled;
    int samples = 0;
    bool finished = false;
};

// A probe of ten units that reports each sample's number.
class CountingProbe : public WorkItem {
public:
    CountingProbe(ProgressListener& listener, std::shared_ptr<ProbeState> state)
        : listener_(listener), state_(std::move(state)) {}
    std::int32_t getUnits() override { return 10; }
    void run() override {
        int count;
        {
            std::lock_guard<std::mutex> guard(state_->lock);
            count = ++state_->samples;
        }
        listener_.progressChanged(count);
        state_->sampled.notify_all();
    }
    void stop(bool) override {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->finished = true;
    }
    bool isFinished() override {
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->finished;
    }

private:
    ProgressListener& listener_;
    std::shared_ptr<ProbeState> state_;
};

// A task of the test's own, for what no real task does on demand: a verification that raises, an
// execute that throws, a probe sampled a known number of times.
class ScriptedTask : public InstallTask {
public:
    std::function<void(ScriptedTask&)> onExecute = [](ScriptedTask&) {};
    std::function<bool()> onVerify = [] { return true; };
    std::shared_ptr<ProbeState> probe;
    int executions = 0;

    std::unique_ptr<WorkItem> createWorkItem(ProgressListener& listener) override {
        if (!probe)
            return nullptr;
        return std::make_unique<CountingProbe>(listener, probe);
    }
    void execute(install::fileops::FileOperationRunner&) override {
        ++executions;
        onExecute(*this);
    }
    bool mustEscalate() override { return false; }
    bool verify() override { return onVerify(); }
    std::int64_t getSize() override { return 0; }
};

// Keeps what is written, but fails every record whose tag byte is among `refused`, as a pipe whose
// reader has gone would. Each record arrives in one write, so its first byte is its tag.
class RefusingOutputStream : public install::utils::OutputStream {
public:
    explicit RefusingOutputStream(std::string refused) : refused_(std::move(refused)) {}
    void write(const std::uint8_t* data, size_t size) override {
        if (size > 0 && refused_.find(static_cast<char>(data[0])) != std::string::npos)
            throw install::utils::IoError("refused record");
        bytes_.append(reinterpret_cast<const char*>(data), size);
    }
    void flush() override {}
    void close() override { closed_ = true; }
    const std::string& bytes() const { return bytes_; }
    bool closed() const { return closed_; }

private:
    std::string refused_;
    std::string bytes_;
    bool closed_ = false;
};

std::vector<std::string> runList(TaskList tasks, bool* ended = nullptr) {
    MemoryOutputStream output;
    InstallHelper(std::move(tasks), output).run();
    return recordsIn(output.bytes(), ended);
}

std::shared_ptr<CreateDirectoryTask> createDirectory(const std::string& folder) {
    return std::make_shared<CreateDirectoryTask>(folder, false);
}

TEST(InstallHelperTest, EmptyListGivesTheTotalAndTheEnd) {
    MemoryOutputStream output;
    InstallHelper(TaskList{}, output).run();
    bool ended = false;
    EXPECT_THAT(recordsIn(output.bytes(), &ended), ElementsAre("M 0", "$"));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(output.isClosed());
}

TEST(InstallHelperTest, FolderTaskRecordsWithAndWithoutItsOwnLines) {
    TempDir dir;
    std::string fresh = dir / "fresh";
    EXPECT_THAT(runList({createDirectory(dir.path())}), ElementsAre("M 1", "P 1", "D Verifying...", "$"));
    EXPECT_THAT(runList({createDirectory(fresh)}),
                ElementsAre("M 1", "G Creating directory: " + fresh, "D Creating directory: " + fresh, "P 1",
                            "D Verifying...", "$"));
    EXPECT_TRUE(fs::is_directory(fresh));
}

TEST(InstallHelperTest, FirstFailedVerificationEndsTheListWithFailureAndEnd) {
    TempDir dir;
    std::string first = dir / "first", later = dir / "later";
    std::string tags = dir.mkdir("tags");
    auto copy = std::make_shared<CopyFilesTask>(std::vector<std::string>{dir / "missing"}, tags);

    bool ended = false;
    auto records = runList({createDirectory(first), copy, createDirectory(later)}, &ended);

    EXPECT_THAT(records,
                ElementsAre("M 2", "G Creating directory: " + first, "D Creating directory: " + first, "P 1",
                            "D Verifying...", "T Installing Vorn II from CD", "G Copying file: missing",
                            "D Copying file: missing", "P 1", "D Verifying...",
                            "G " + tags + "/missing does not exist.", "F", "$"));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(fs::exists(later));
}

TEST(InstallHelperTest, VerificationThatRaisesCountsAsFailedWithItsTrace) {
    auto raising = std::make_shared<ScriptedTask>();
    raising->onVerify = []() -> bool { throw std::runtime_error("cannot look"); };
    auto after = std::make_shared<ScriptedTask>();

    testsupport::CaptureStderr stderrText;
    auto records = runList({raising, after});

    EXPECT_THAT(records, ElementsAre("M 2", "P 1", "D Verifying...", "F", "$"));
    EXPECT_THAT(stderrText.text(), HasSubstr("cannot look"));
    EXPECT_EQ(after->executions, 0);
}

TEST(InstallHelperTest, ErrorOfExecuteLeavesTheRunWithoutFailureOrEnd) {
    auto probe = std::make_shared<ProbeState>();
    auto failing = std::make_shared<ScriptedTask>();
    failing->probe = probe;
    failing->onExecute = [](ScriptedTask&) { throw install::utils::IoError("Error in data stream"); };
    auto after = std::make_shared<ScriptedTask>();

    MemoryOutputStream output;
    {
        InstallHelper helper({failing, after}, output);
        EXPECT_THROW(helper.run(), install::utils::IoError);
    }
    bool ended = true;
    EXPECT_THAT(recordsIn(output.bytes(), &ended), ElementsAre("M 11"));
    EXPECT_FALSE(ended);
    EXPECT_FALSE(output.isClosed());
    EXPECT_EQ(after->executions, 0);
}

// The probe is sampled while its task runs, its samples count on top of the finished tasks' units,
// and once the task is over it is stopped and sampled no more.
TEST(InstallHelperTest, ProbeSamplesAreUnitsOfTheWholeRunAndStopWithTheTask) {
    TempDir dir;
    auto probe = std::make_shared<ProbeState>();
    auto sampled = std::make_shared<ScriptedTask>();
    sampled->probe = probe;
    sampled->onExecute = [probe](ScriptedTask& task) {
        task.message("working");
        std::unique_lock<std::mutex> guard(probe->lock);
        bool twice =
            probe->sampled.wait_for(guard, std::chrono::seconds(30), [&] { return probe->samples >= 2; });
        if (!twice)
            throw std::runtime_error("the probe was not sampled");
    };

    auto records = runList({createDirectory(dir.path()), sampled});

    int samples;
    {
        std::lock_guard<std::mutex> guard(probe->lock);
        samples = probe->samples;
        EXPECT_TRUE(probe->finished);
    }
    std::vector<std::string> expected{"M 11", "P 1", "D Verifying...", "G working", "D working"};
    for (int n = 1; n <= samples; ++n)
        expected.push_back("P " + std::to_string(1 + n));
    for (const char* tail : {"P 11", "D Verifying...", "$"})
        expected.emplace_back(tail);
    EXPECT_THAT(records, ElementsAreArray(expected));
}

TEST(InstallHelperTest, StatusKeysChooseTheRecord) {
    struct Case {
        const char* key;
        std::vector<std::string> records;
    };
    for (const Case& c :
         {Case{"message", {"D text"}}, Case{"debug", {"G text"}}, Case{"status", {}}, Case{"Message", {}}}) {
        MemoryOutputStream output;
        InstallHelper helper(TaskList{}, output);
        helper.statusChanged(c.key, "text");
        EXPECT_THAT(recordsIn(output.bytes()), ElementsAreArray(c.records)) << c.key;
    }
}

TEST(InstallHelperTest, LinesTooLongToSendAreDroppedAndTheTaskGoesOn) {
    auto talkative = std::make_shared<ScriptedTask>();
    talkative->onExecute = [](ScriptedTask& task) {
        task.message(std::string(70000, 'x'));
        task.message("short");
    };
    testsupport::CaptureStderr stderrText;
    EXPECT_THAT(runList({talkative}), ElementsAre("M 1", "G short", "D short", "P 1", "D Verifying...", "$"));
    EXPECT_THAT(stderrText.text(), IsEmpty());
}

// What a run does when the interface stops taking some records: the records that tell where the run
// stands end it (with a trace), the texts are dropped without one.
TEST(InstallHelperTest, RecordsThatCannotBeWrittenEndTheRunOrAreDropped) {
    struct Case {
        const char* refused;
        std::vector<std::string> records;
        bool secondRuns;
        bool traced;
        bool closed;
    };
    const Case cases[] = {
        {"M", {}, false, true, false},
        {"DG", {"M 2", "P 1", "P 2", "$"}, true, false, true},
        {"P", {"M 2", "G Creating directory: A", "D Creating directory: A"}, false, true, false},
        {"$",
         {"M 2", "G Creating directory: A", "D Creating directory: A", "P 1", "D Verifying...",
          "G Creating directory: B", "D Creating directory: B", "P 2", "D Verifying..."},
         true,
         true,
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto first = createDirectory(dir / "A"), second = createDirectory(dir / "B");
        RefusingOutputStream output(c.refused);
        testsupport::CaptureStderr stderrText;
        InstallHelper({first, second}, output).run();
        std::string traces = stderrText.text();

        std::vector<std::string> expected;
        for (std::string record : c.records) {
            if (auto at = record.find(": "); at != std::string::npos)
                record = record.substr(0, at + 2) + dir.path() + "/" + record.substr(at + 2);
            expected.push_back(record);
        }
        EXPECT_THAT(recordsIn(output.bytes()), ElementsAreArray(expected)) << c.refused;
        EXPECT_EQ(fs::exists(dir / "B"), c.secondRuns) << c.refused;
        EXPECT_EQ(traces.find("refused record") != std::string::npos, c.traced) << c.refused << traces;
        EXPECT_EQ(output.closed(), c.closed) << c.refused;
    }
}

TEST(InstallHelperTest, FailureRecordThatCannotBeWrittenEndsTheRun) {
    auto failing = std::make_shared<ScriptedTask>();
    failing->onVerify = [] { return false; };
    RefusingOutputStream output("F");
    testsupport::CaptureStderr stderrText;
    InstallHelper({failing}, output).run();
    EXPECT_THAT(recordsIn(output.bytes()), ElementsAre("M 1", "P 1", "D Verifying..."));
    EXPECT_THAT(stderrText.text(), HasSubstr("refused record"));
}

// A payload file whose header alone states `size`: enough for the task to be made and titled.
std::string payloadHeader(const TempDir& dir, const std::string& name) {
    std::string header("\x5d\x00\x00\x80\x00", 5);
    header += std::string("\x00\x10\x00\x00\x00\x00\x00\x00", 8);
    return dir.write(name, header);
}

TEST(InstallHelperTest, TitlesFollowTheTaskKind) {
    TempDir dir;
    auto unpack = [&](const std::string& name) {
        return std::make_shared<UnpackPayloadTask>(payloadHeader(dir, name), dir.path(), "root", "777");
    };
    struct Case {
        std::shared_ptr<InstallTask> task;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {unpack("required.zip.7z"), "Installing 1.8.0 Update"},
        {unpack("ppcapp.zip.7z"), "Installing 1.8.0 Update"},
        {unpack("tools.zip.7z"), "Installing Mapmaking Tools"},
        {unpack("oldtools.zip.7z"), "Installing Mapmaking Tools"},
        {unpack("tools.zip.7z.saved"), "Installing 1.8.0 Update"},
        {std::make_shared<CopyFilesTask>(std::vector<std::string>{}, dir.path()),
         "Installing Vorn II from CD"},
        {createDirectory(dir.path()), std::nullopt},
        {std::make_shared<DeleteFilesTask>(std::vector<std::string>{}), std::nullopt},
        {std::make_shared<SetOwnerAndModeTask>(dir.path(), "root", "777"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallHelper::titleOf(*c.task), c.title) << typeid(*c.task).name();
}

std::vector<std::string> titles(const std::vector<std::string>& records) {
    std::vector<std::string> chosen;
    for (const auto& record : records)
        if (record.rfind("T ", 0) == 0)
            chosen.push_back(record);
    return chosen;
}

// Two real payloads, unpacked in one run: each announces itself, and a task without a title of its
// own keeps the one before.
TEST(InstallHelperTest, TwoPayloadsAreAnnouncedInTurn) {
    TempDir dir, tmp;
    TemporaryZipFile::setFolder(tmp.path());
    std::string install = dir.mkdir("Vorn II");
    auto copyOf = [&](const std::string& name) {
        fs::copy_file(std::string(VORN_BUNDLE_RESOURCES) + "/" + name, dir / name);
        return std::make_shared<UnpackPayloadTask>(dir / name, install, "root", "777");
    };
    auto required = copyOf("required.zip.7z");
    auto tools = copyOf("tools.zip.7z");

    bool ended = false;
    auto records =
        runList({required, tools, std::make_shared<SetOwnerAndModeTask>(install, "root", "777")}, &ended);
    TemporaryZipFile::setFolder(std::nullopt);

    EXPECT_TRUE(ended);
    EXPECT_THAT(titles(records), ElementsAre("T Installing 1.8.0 Update", "T Installing Mapmaking Tools"));
    EXPECT_THAT(records, Not(::testing::Contains("F")));
    std::int32_t total = required->unpackedSize() / 512 + tools->unpackedSize() / 512 + 1;
    EXPECT_EQ(records.front(), "M " + std::to_string(total));
    EXPECT_EQ(records[records.size() - 3], "P " + std::to_string(total));
}

} // namespace
