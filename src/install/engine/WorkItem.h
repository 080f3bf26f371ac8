#pragma once

#include <cstdint>

namespace install::engine {

// The progress probe of one task, sampled on its timer's thread while the task runs.
class WorkItem {
public:
    virtual ~WorkItem() = default;
    // Total work units of the task; fixed once the probe exists.
    virtual std::int32_t getUnits() = 0;
    // Takes one sample and reports it to the probe's listener when there is something to report.
    virtual void run() = 0;
    // Marks the probe finished; the flag is not looked at.
    virtual void stop(bool flag) = 0;
    virtual bool isFinished() = 0;
};

} // namespace install::engine
