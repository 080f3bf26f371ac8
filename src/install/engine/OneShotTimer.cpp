#include "install/engine/OneShotTimer.h"

#include "install/utils/ErrorTrace.h"

#include <exception>

namespace install::engine {

OneShotTimer::OneShotTimer() : thread_([this] { loop(); }) {}

OneShotTimer::~OneShotTimer() {
    stop();
}

void OneShotTimer::schedule(std::chrono::milliseconds delay, std::function<void()> task) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopped_)
            return;
        pending_.emplace(std::chrono::steady_clock::now() + delay, std::move(task));
    }
    wake_.notify_one();
}

void OneShotTimer::stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped_ = true;
        pending_.clear();
    }
    wake_.notify_one();
    if (std::this_thread::get_id() == thread_.get_id())
        return;
    std::lock_guard<std::mutex> guard(joinLock_);
    if (thread_.joinable())
        thread_.join();
}

std::size_t OneShotTimer::pendingTasks() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pending_.size();
}

void OneShotTimer::loop() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        if (stopped_)
            return;
        if (pending_.empty()) {
            wake_.wait(guard);
            continue;
        }
        auto due = pending_.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            // Woken early by a new task (perhaps due sooner) or by stop: look again.
            wake_.wait_until(guard, due);
            continue;
        }
        auto task = std::move(pending_.begin()->second);
        pending_.erase(pending_.begin());
        // Run without the lock, so that the task can schedule and another thread can stop.
        guard.unlock();
        // A probe that fails loses its samples, never the timer or the process.
        utils::traced(task);
        guard.lock();
    }
}

} // namespace install::engine
