#pragma once

#include <mutex>
#include <utility>

namespace platform::sync {

// One value that any thread may read or replace, such as a seam that tests point at a fixture while
// the code under test runs on threads of its own. Each access holds the slot's own lock.
template <typename T> class LockedSlot {
public:
    LockedSlot() = default;
    explicit LockedSlot(T initial) : value_(std::move(initial)) {}
    LockedSlot(const LockedSlot&) = delete;
    LockedSlot& operator=(const LockedSlot&) = delete;

    // A copy, so that the caller uses it (calls a hook, say) without holding the lock.
    T get() const {
        std::lock_guard guard(lock_);
        return value_;
    }

    void set(T value) {
        std::lock_guard guard(lock_);
        value_ = std::move(value);
    }

    // The value it held.
    T exchange(T value) {
        std::lock_guard guard(lock_);
        return std::exchange(value_, std::move(value));
    }

    // Runs `action` on the value itself under the lock, for a value too large to copy on each read.
    template <typename F> decltype(auto) with(F&& action) {
        std::lock_guard guard(lock_);
        return std::forward<F>(action)(value_);
    }

private:
    mutable std::mutex lock_;
    T value_{};
};

} // namespace platform::sync
