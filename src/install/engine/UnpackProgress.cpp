#include "install/engine/UnpackProgress.h"

#include "install/engine/UnpackPayloadTask.h"

namespace install::engine {

namespace {
constexpr std::int64_t UNIT_BYTES = 512;
}

UnpackProgress::UnpackProgress(const UnpackPayloadTask& task, ProgressListener& listener, std::int64_t size)
    : task_(task), listener_(listener), size_(size) {}

std::int32_t UnpackProgress::unitsOf(std::int64_t bytes) {
    return static_cast<std::int32_t>(bytes / UNIT_BYTES);
}

std::int32_t UnpackProgress::getUnits() {
    return unitsOf(size_);
}

void UnpackProgress::run() {
    auto decoded = task_.decodedBytes();
    if (!decoded)
        return;
    std::int32_t units = unitsOf(*decoded);
    if (units == lastUnits_)
        return;
    listener_.progressChanged(units);
    lastUnits_ = units;
}

void UnpackProgress::stop(bool) {
    finished_.store(true);
}

bool UnpackProgress::isFinished() {
    return finished_.load();
}

} // namespace install::engine
