#pragma once

#include "install/engine/ProgressListener.h"
#include "install/engine/WorkItem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace install::engine {

// Measures progress by the current lengths of the files a task is producing, in units of 1024
// bytes. Files that reach their expected length leave the table and count from then on as done.
class FileSizeProgress : public WorkItem {
public:
    FileSizeProgress(std::map<std::string, std::int32_t> expectedLengths, ProgressListener& listener);

    std::int32_t getUnits() override;
    void run() override;
    void stop(bool flag) override;
    bool isFinished() override;

protected:
    // The current length of one expected file: its length on disk, 0 when it does not exist.
    virtual std::int64_t currentLength(const std::string& file);

private:
    std::mutex lock_;
    std::map<std::string, std::int32_t> expectedLengths_;
    ProgressListener& listener_;
    std::int32_t completedBytes_ = 0;
    std::int32_t totalBytes_ = 0;
    std::atomic<bool> finished_{false};
};

} // namespace install::engine
