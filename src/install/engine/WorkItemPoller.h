#pragma once

#include "install/engine/OneShotTimer.h"
#include "install/engine/WorkItem.h"

#include <chrono>

namespace install::engine {

// The timer task that samples a running task's probe. Each sample schedules the next one a fixed
// delay after it ended, until the probe is finished. The item must outlive the timer's stop.
class WorkItemPoller {
public:
    static constexpr std::chrono::milliseconds interval{250};

    WorkItemPoller(OneShotTimer& timer, WorkItem& item);

    // Takes one sample and, while the probe is not finished, schedules the next.
    void run();
    // Schedules a poller like this one to run `interval` from now.
    void schedule() const;

private:
    OneShotTimer& timer_;
    WorkItem& item_;
};

} // namespace install::engine
