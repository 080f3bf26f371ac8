#include "install/ui/PendingProgress.h"

namespace install::ui {

void PendingProgress::totalPosted() {
    std::lock_guard guard(lock_);
    ++totalsPosted_;
}

bool PendingProgress::offer(std::int32_t units) {
    std::lock_guard guard(lock_);
    units_ = units;
    unshown_ = true;
    totalsBeforeUnits_ = totalsPosted_;
    if (deliveryQueued_)
        return false;
    deliveryQueued_ = true;
    return true;
}

std::optional<std::int32_t> PendingProgress::takeOnDelivery() {
    std::lock_guard guard(lock_);
    deliveryQueued_ = false;
    return takeShowable();
}

std::optional<std::int32_t> PendingProgress::takeOnTotal() {
    std::lock_guard guard(lock_);
    ++totalsApplied_;
    return takeShowable();
}

std::optional<std::int32_t> PendingProgress::takeShowable() {
    // Totals and deliveries run in the order they were posted, so a count never lags behind the
    // totals applied: either its total is the one shown, or that total is still queued.
    if (!unshown_ || totalsBeforeUnits_ != totalsApplied_)
        return std::nullopt;
    unshown_ = false;
    return units_;
}

} // namespace install::ui
