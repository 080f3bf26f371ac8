#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace install::engine {

// Runs tasks once each, after a delay, on a thread of its own, one at a time in the order they fall
// due. A running task may schedule further tasks (a probe's poller schedules its successor).
class OneShotTimer {
public:
    OneShotTimer();
    // Stops the timer. Not from within one of its own tasks: the thread would outlive the timer.
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    // Runs `task` once, `delay` from now. Ignored once the timer is stopped.
    void schedule(std::chrono::milliseconds delay, std::function<void()> task);
    // Discards the tasks not yet run, waits for the one running (if any) and ends the thread. Safe to
    // call more than once and from any thread; called from within a task it cannot wait for that
    // task, so it only discards and lets the thread end when the task returns.
    void stop();
    // The tasks scheduled and not yet started.
    std::size_t pendingTasks() const;

private:
    void loop();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    // Ordered by when they fall due; tasks due at the same moment keep the order they came in.
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> pending_;
    bool stopped_ = false;
    // Guards the join, so that two threads stopping at once do not both join.
    std::mutex joinLock_;
    std::thread thread_;
};

} // namespace install::engine
