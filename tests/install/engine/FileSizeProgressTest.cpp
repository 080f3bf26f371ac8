#include "install/engine/FileSizeProgress.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using install::engine::FileSizeProgress;
using testsupport::TempDir;

struct RecordingProgress : install::engine::ProgressListener {
    std::vector<std::int32_t> reports;
    void progressChanged(std::int32_t units) override { reports.push_back(units); }
};

// Measures like the base and keeps which files each sample asked about, so that the files that left
// the expected table show as files no longer measured.
class MeasuredProgress : public FileSizeProgress {
public:
    using FileSizeProgress::FileSizeProgress;
    std::vector<std::string> asked;

protected:
    std::int64_t currentLength(const std::string& file) override {
        asked.push_back(file);
        return FileSizeProgress::currentLength(file);
    }
};

class FileSizeProgressTest : public ::testing::Test {
protected:
    // Takes one sample and answers the files it measured.
    std::vector<std::string> sample(MeasuredProgress& probe) {
        probe.asked.clear();
        probe.run();
        return probe.asked;
    }

    TempDir dir;
    RecordingProgress progress;
    std::string a = dir / "a.dat";
    std::string b = dir / "b.dat";
};

TEST_F(FileSizeProgressTest, CountsPartialThenCompletedFilesAndStopsMeasuringCompletedOnes) {
    MeasuredProgress probe({{a, 1000}, {b, 500}}, progress);
    EXPECT_EQ(probe.getUnits(), 1); // 1500 / 1024

    dir.write("a.dat", std::string(1000, 'x'));
    sample(probe);
    EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{0})); // 1000 / 1024, reported though 0

    dir.write("b.dat", std::string(500, 'x'));
    sample(probe);
    EXPECT_EQ(progress.reports.back(), 1);

    // Both complete: they are no longer measured, and their bytes still count when the files go.
    std::filesystem::remove(a);
    std::filesystem::remove(b);
    EXPECT_TRUE(sample(probe).empty());
    EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{0, 1, 1}));
}

TEST_F(FileSizeProgressTest, ACompletedFileLeavesTheTableWhileOthersAreStillMeasured) {
    MeasuredProgress probe({{a, 2048}, {b, 4096}}, progress);
    dir.write("a.dat", std::string(2048, 'x'));
    dir.write("b.dat", std::string(1024, 'x'));
    EXPECT_EQ(sample(probe).size(), 2u);
    EXPECT_EQ(sample(probe), (std::vector<std::string>{b}));
    EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{3, 3}));
}

TEST_F(FileSizeProgressTest, MissingFilesReportNothingAtAnySample) {
    MeasuredProgress probe({{a, 5000}, {b, 7000}}, progress);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sample(probe).size(), 2u);
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(probe.getUnits(), 11);
}

TEST_F(FileSizeProgressTest, AnEmptyExpectedFileIsMeasuredForeverAndAddsNothing) {
    MeasuredProgress probe({{a, 0}}, progress);
    dir.write("a.dat", "");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sample(probe), (std::vector<std::string>{a}));
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_EQ(probe.getUnits(), 0);
}

TEST_F(FileSizeProgressTest, AFileLongerThanExpectedNeverCompletesAndAddsItsWholeLength) {
    MeasuredProgress probe({{a, 1000}}, progress);
    dir.write("a.dat", std::string(3000, 'x'));
    EXPECT_EQ(sample(probe), (std::vector<std::string>{a}));
    EXPECT_EQ(sample(probe), (std::vector<std::string>{a}));
    EXPECT_EQ(progress.reports, (std::vector<std::int32_t>{2, 2})); // 3000 / 1024 each time
}

TEST_F(FileSizeProgressTest, UnitsRoundDown) {
    FileSizeProgress small({{a, 1000}, {b, 23}}, progress);
    EXPECT_EQ(small.getUnits(), 0);
    FileSizeProgress exact({{a, 1024}, {b, 1024}}, progress);
    EXPECT_EQ(exact.getUnits(), 2);
}

TEST_F(FileSizeProgressTest, StopFinishesWhateverTheFlag) {
    for (bool flag : {false, true}) {
        FileSizeProgress probe({{a, 1}}, progress);
        EXPECT_FALSE(probe.isFinished());
        probe.stop(flag);
        EXPECT_TRUE(probe.isFinished()) << "stop(" << flag << ")";
    }
}

} // namespace
