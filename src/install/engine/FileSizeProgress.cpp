#include "install/engine/FileSizeProgress.h"

#include "install/utils/PathUtils.h"

namespace install::engine {

namespace {

// Lengths and sums are kept in 32 bits, as the units the helper reports are; adding through the
// unsigned type wraps instead of overflowing, so a tree past 2 GiB gives odd figures, never
// undefined behaviour.
std::int32_t add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

} // namespace

FileSizeProgress::FileSizeProgress(std::map<std::string, std::int32_t> expectedLengths,
                                   ProgressListener& listener)
    : expectedLengths_(std::move(expectedLengths)), listener_(listener) {
    for (const auto& [file, expected] : expectedLengths_)
        totalBytes_ = add32(totalBytes_, expected);
}

std::int32_t FileSizeProgress::getUnits() {
    return totalBytes_ / 1024;
}

void FileSizeProgress::run() {
    std::lock_guard<std::mutex> guard(lock_);
    auto next = expectedLengths_;
    std::int32_t sum = completedBytes_;
    for (const auto& [file, expected] : expectedLengths_) {
        auto length = static_cast<std::int32_t>(currentLength(file));
        if (length <= 0)
            continue;
        sum = add32(sum, length);
        if (length == expected) {
            completedBytes_ = add32(completedBytes_, length);
            next.erase(file);
        }
    }
    // Completed files are not measured again: their bytes now live in completedBytes_.
    expectedLengths_ = std::move(next);
    if (sum != 0)
        listener_.progressChanged(sum / 1024);
}

void FileSizeProgress::stop(bool) {
    finished_ = true;
}

bool FileSizeProgress::isFinished() {
    return finished_;
}

std::int64_t FileSizeProgress::currentLength(const std::string& file) {
    return utils::PathUtils::length(file);
}

} // namespace install::engine
