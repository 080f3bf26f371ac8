#include "install/engine/WorkItemPoller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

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

} // namespace
