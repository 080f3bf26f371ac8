#pragma once

#include <functional>

namespace install::ui {

// Where the interface ends the process on purpose (the wizard's last page, a permitted close). Tests
// put a handler in place of the real end, so that a test process survives the call.
class ProcessExit {
public:
    using Handler = std::function<void(int status)>;

    ProcessExit() = delete;

    // Ends the process with `status`; returns only when a test's handler is in place.
    static void exit(int status);

    // Puts `handler` in place of the real end (an empty one restores it); answers the one before.
    static Handler setHandler(Handler handler);
};

} // namespace install::ui
