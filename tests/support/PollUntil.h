#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Asks `condition` until it holds or `limit` has passed, and answers whether it held. Between two
// asks it runs `between` (a test with an event loop lets the loop run there) and then pauses for
// `pause`, or only yields the processor for a pause of zero. No ask follows the first that holds,
// so an ask may act. The limit only bounds a wait that would otherwise hang: it is never what a test
// waits for.
inline bool pollUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(10),
                      const std::function<void()>& between = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (between)
            between();
        if (pause > std::chrono::milliseconds::zero())
            std::this_thread::sleep_for(pause);
        else
            std::this_thread::yield();
    }
}

} // namespace testsupport
