#include "install/engine/WorkItemPoller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using install::engine::OneShotTimer;
using install::engine::WorkItemPoller;
using namespace std::chrono_literals;

// A probe that counts its samples and finishes itself after a chosen number of them.
class CountingItem : public install::engine::WorkItem {
public:
    explicit CountingItem(int finishAfter) : finishAfter_(finishAfter) {}

    std::int32_t getUnits() override { return 1; }
    void run() override {
        std::lock_guard<std::mutex> guard(lock_);
        if (++samples_ >= finishAfter_)
            finished_ = true;
        sampled_.notify_all();
    }
    void stop(bool) override { finished_ = true; }
    bool isFinished() override { return finished_; }

    bool waitForSamples(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        return sampled_.wait_for(guard, 30s, [&] { return samples_ >= count; });
    }
    int samples() {
        std::lock_guard<std::mutex> guard(lock_);
        return samples_;
    }

private:
    std::mutex lock_;
    std::condition_variable sampled_;
    int samples_ = 0;
    int finishAfter_;
    std::atomic<bool> finished_{false};
};

TEST(WorkItemPollerTest, AnItemFinishedAfterItsFirstSampleSchedulesNothing) {
    OneShotTimer timer;
    CountingItem item(1);
    WorkItemPoller(timer, item).run();
    EXPECT_EQ(item.samples(), 1);
    EXPECT_EQ(timer.pendingTasks(), 0u);
}

TEST(WorkItemPollerTest, AnUnfinishedItemSchedulesItsNextSampleOneIntervalLater) {
    OneShotTimer timer;
    CountingItem item(100);
    WorkItemPoller(timer, item).run();
    EXPECT_EQ(item.samples(), 1);
    EXPECT_EQ(timer.pendingTasks(), 1u);
    EXPECT_EQ(WorkItemPoller::interval, 250ms);
}

TEST(WorkItemPollerTest, TheChainSamplesUntilTheItemFinishes) {
    OneShotTimer timer;
    CountingItem item(3);
    WorkItemPoller(timer, item).schedule();
    ASSERT_TRUE(item.waitForSamples(3));
    timer.stop(); // waits for a sample in progress
    EXPECT_EQ(item.samples(), 3);
    EXPECT_EQ(timer.pendingTasks(), 0u);
}

// A probe whose samples take as long as the test lets them: each one records when it started and
// ended, and holds its thread until the test releases it.
class SlowItem : public install::engine::WorkItem {
public:
    using Clock = std::chrono::steady_clock;
    struct Sample {
        Clock::time_point start, end;
        bool ended = false;
    };

    explicit SlowItem(int finishAfter) : finishAfter_(finishAfter) {}

    std::int32_t getUnits() override { return 1; }
    void run() override {
        std::unique_lock<std::mutex> guard(lock_);
        samples_.push_back({Clock::now(), {}, false});
        changed_.notify_all();
        changed_.wait(guard, [&] { return released_ >= samples_.size(); });
        if (static_cast<int>(samples_.size()) >= finishAfter_)
            finished_ = true;
        samples_.back().end = Clock::now();
        samples_.back().ended = true;
    }
    void stop(bool) override { finished_ = true; }
    bool isFinished() override { return finished_; }

    // Waits until sample `count` has started; false when it never did.
    bool waitForStart(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, 30s, [&] { return samples_.size() >= count; });
    }
    void release(std::size_t samples = 1) {
        std::lock_guard<std::mutex> guard(lock_);
        released_ += samples;
        changed_.notify_all();
    }
    std::vector<Sample> samples() {
        std::lock_guard<std::mutex> guard(lock_);
        return samples_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Sample> samples_;
    std::size_t released_ = 0;
    int finishAfter_;
    std::atomic<bool> finished_{false};
};

// The next sample follows the end of the one before by the interval, however long that one took: a
// fixed rate would start it at once after a sample longer than the interval. The gaps are only ever
// checked from below, so a slow machine (which lengthens them) cannot fail the test.
TEST(WorkItemPollerTest, EachSampleStartsOneIntervalAfterThePreviousOneEnded) {
    SlowItem item(3);
    OneShotTimer timer;
    // Should the test stop early, a held sample must not keep the timer's stop waiting.
    struct ReleaseAll {
        SlowItem& item;
        ~ReleaseAll() { item.release(100); }
    } releaseAll{item};
    WorkItemPoller(timer, item).schedule();
    for (std::size_t sample = 1; sample <= 2; ++sample) {
        ASSERT_TRUE(item.waitForStart(sample));
        // Held for longer than the interval, so that a successor due by the clock would be overdue.
        std::this_thread::sleep_for(2 * WorkItemPoller::interval);
        EXPECT_EQ(timer.pendingTasks(), 0u) << "nothing is scheduled while a sample runs";
        item.release();
    }
    ASSERT_TRUE(item.waitForStart(3));
    item.release();
    timer.stop();

    std::vector<SlowItem::Sample> samples = item.samples();
    ASSERT_EQ(samples.size(), 3u);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        ASSERT_TRUE(samples[i - 1].ended);
        EXPECT_GE(samples[i].start - samples[i - 1].end, WorkItemPoller::interval) << "after sample " << i;
    }
}

} // namespace
