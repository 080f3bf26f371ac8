#include "install/engine/WorkItemPoller.h"

namespace install::engine {

WorkItemPoller::WorkItemPoller(OneShotTimer& timer, WorkItem& item) : timer_(timer), item_(item) {}

void WorkItemPoller::run() {
    item_.run();
    if (!item_.isFinished())
        schedule();
}

void WorkItemPoller::schedule() const {
    timer_.schedule(interval, [next = *this]() mutable { next.run(); });
}

} // namespace install::engine
