/*
 * Feeds the copy task's own byte count for each destination into the size-based progress
 * measurement; a file without a count measures 0 and adds nothing.
 */
#include "install/engine/CopyProgress.h"

#include "install/engine/CopyFilesTask.h"

#include <utility>

namespace install::engine {

CopyProgress::CopyProgress(std::map<std::string, std::int32_t> expectedLengths, ProgressListener& listener,
                           const CopyFilesTask& task)
    : FileSizeProgress(std::move(expectedLengths), listener), task_(task) {}

std::int64_t CopyProgress::currentLength(const std::string& file) {
    return task_.copiedBytes(file).value_or(0);
}

} // namespace install::engine
