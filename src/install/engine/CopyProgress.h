#pragma once

#include "install/engine/FileSizeProgress.h"

#include <cstdint>
#include <map>
#include <string>

namespace install::engine {

class CopyFilesTask;

// The copy task's probe: measures each destination by the copy's own counter rather than by its
// length on disk, so a file that already existed before the copy does not count as done.
class CopyProgress : public FileSizeProgress {
public:
    // The task is not owned and must outlive the probe.
    CopyProgress(std::map<std::string, std::int32_t> expectedLengths, ProgressListener& listener,
                 const CopyFilesTask& task);

protected:
    std::int64_t currentLength(const std::string& file) override;

private:
    const CopyFilesTask& task_;
};

} // namespace install::engine
