#include "install/engine/OneShotTimer.h"
#include "support/CaptureStderr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using install::engine::OneShotTimer;
using namespace std::chrono_literals;

// Long enough that a task scheduled this far ahead cannot run during a test.
constexpr auto never = std::chrono::milliseconds(std::chrono::hours(1));

TEST(OneShotTimerTest, RunsTasksOnItsOwnThreadInTheOrderTheyFallDue) {
    OneShotTimer timer;
    std::vector<int> order;
    std::thread::id ranOn;
    std::latch done(3);
    timer.schedule(60ms, [&] {
        order.push_back(3);
        done.count_down();
    });
    timer.schedule(30ms, [&] {
        order.push_back(2);
        done.count_down();
    });
    timer.schedule(0ms, [&] {
        order.push_back(1);
        ranOn = std::this_thread::get_id();
        done.count_down();
    });
    done.wait();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(timer.pendingTasks(), 0u);
}

TEST(OneShotTimerTest, ATaskCanScheduleItsSuccessor) {
    OneShotTimer timer;
    std::atomic<int> runs{0};
    std::latch done(1);
    std::function<void()> task = [&] {
        if (++runs < 5)
            timer.schedule(1ms, task);
        else
            done.count_down();
    };
    timer.schedule(0ms, task);
    done.wait();
    EXPECT_EQ(runs, 5);
}

TEST(OneShotTimerTest, StopDiscardsPendingTasksAndLaterSchedules) {
    std::atomic<bool> ran{false};
    OneShotTimer timer;
    timer.schedule(never, [&] { ran = true; });
    EXPECT_EQ(timer.pendingTasks(), 1u);
    timer.stop(); // returns without waiting for the pending task's time
    EXPECT_EQ(timer.pendingTasks(), 0u);
    timer.schedule(0ms, [&] { ran = true; });
    EXPECT_EQ(timer.pendingTasks(), 0u);
    timer.stop(); // a second stop is harmless
    EXPECT_FALSE(ran);
}

TEST(OneShotTimerTest, StopWaitsForTheRunningTaskAndDropsWhatItSchedules) {
    OneShotTimer timer;
    std::latch started(1);
    std::promise<void> release;
    std::atomic<bool> finished{false};
    std::atomic<bool> successorRan{false};
    timer.schedule(0ms, [&] {
        started.count_down();
        release.get_future().wait();
        timer.schedule(0ms, [&] { successorRan = true; });
        finished = true;
    });
    started.wait();
    auto stopping = std::async(std::launch::async, [&] { timer.stop(); });
    EXPECT_EQ(stopping.wait_for(100ms), std::future_status::timeout)
        << "stop did not wait for the running task";
    release.set_value();
    stopping.get();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(successorRan);
}

TEST(OneShotTimerTest, TwoThreadsStoppingAtOnceBothWaitForTheRunningTask) {
    OneShotTimer timer;
    std::latch started(1);
    std::promise<void> release;
    std::atomic<bool> finished{false};
    timer.schedule(0ms, [&] {
        started.count_down();
        release.get_future().wait();
        finished = true;
    });
    started.wait();
    auto first = std::async(std::launch::async, [&] {
        timer.stop();
        return finished.load();
    });
    auto second = std::async(std::launch::async, [&] {
        timer.stop();
        return finished.load();
    });
    release.set_value();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
}

TEST(OneShotTimerTest, ATaskMayStopItsOwnTimer) {
    OneShotTimer timer;
    std::latch done(1);
    std::atomic<bool> laterRan{false};
    timer.schedule(never, [&] { laterRan = true; });
    timer.schedule(0ms, [&] {
        timer.stop();
        done.count_down();
    });
    done.wait();
    timer.stop(); // joins the thread that has now ended
    EXPECT_FALSE(laterRan);
}

// A task that throws, whatever it throws, has its trace written and leaves the timer running: a task
// scheduled after the throw still runs.
TEST(OneShotTimerTest, ATaskThatThrowsIsTracedAndTheTimerGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* traced;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("a failing sample"); }, "a failing sample"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CaptureStderr errors;
        std::promise<void> thrown, ranAfter;
        OneShotTimer timer;
        timer.schedule(0ms, [&] {
            thrown.set_value();
            c.fail();
        });
        ASSERT_EQ(thrown.get_future().wait_for(30s), std::future_status::ready);
        timer.schedule(0ms, [&] { ranAfter.set_value(); });
        ASSERT_EQ(ranAfter.get_future().wait_for(30s), std::future_status::ready)
            << "the timer ended with the throw";
        timer.stop();
        EXPECT_THAT(errors.text(), ::testing::HasSubstr(c.traced));
    }
}

TEST(OneShotTimerTest, DestructionStopsAPendingTask) {
    std::atomic<bool> ran{false};
    {
        OneShotTimer timer;
        timer.schedule(never, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

} // namespace
