#pragma once

#include "install/engine/ProgressListener.h"
#include "install/engine/WorkItem.h"

#include <atomic>
#include <cstdint>

namespace install::engine {

class UnpackPayloadTask;

// The unpacking task's probe: reports the bytes decoded so far in units of 512, while the decoding
// runs, and only when the figure has changed since the last report.
class UnpackProgress : public WorkItem {
public:
    // The task is not owned and must outlive the probe.
    UnpackProgress(const UnpackPayloadTask& task, ProgressListener& listener, std::int64_t size);

    std::int32_t getUnits() override;
    void run() override;
    void stop(bool flag) override;
    bool isFinished() override;

private:
    static std::int32_t unitsOf(std::int64_t bytes);

    const UnpackPayloadTask& task_;
    ProgressListener& listener_;
    std::int64_t size_;
    // Touched only by the sampling thread.
    std::int32_t lastUnits_ = 0;
    std::atomic<bool> finished_{false};
};

} // namespace install::engine
