#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

namespace install::ui {

// The newest count of units done that waits for the interface thread. The helper sends counts far
// faster than the interface can show them, so one delivery at a time is queued, and it shows the
// newest count when it runs. A count shows only under the total it came after: one that overtook a
// total still on its way waits for that total to be applied, and the total shows it.
class PendingProgress {
public:
    // Worker thread: a total has been posted; counts offered from now on belong to it.
    void totalPosted();
    // Worker thread: keeps the count, and answers whether the caller must post a delivery (none is
    // queued).
    bool offer(std::int32_t units);

    // Interface thread, as the delivery runs: the count to show now, if any.
    std::optional<std::int32_t> takeOnDelivery();
    // Interface thread, after a total has been applied: the count to show now, if any.
    std::optional<std::int32_t> takeOnTotal();

private:
    std::optional<std::int32_t> takeShowable();

    std::mutex lock_;
    std::int32_t units_ = 0;
    bool unshown_ = false;
    bool deliveryQueued_ = false;
    std::uint64_t totalsPosted_ = 0;
    std::uint64_t totalsBeforeUnits_ = 0;
    std::uint64_t totalsApplied_ = 0;
};

} // namespace install::ui
