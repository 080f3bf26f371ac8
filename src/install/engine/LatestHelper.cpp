#include "install/engine/LatestHelper.h"

#include <mutex>
#include <utility>

namespace install::engine {

namespace {

struct Slot {
    std::mutex lock;
    std::shared_ptr<HelperSession> session;
};

// Never destroyed: the process ends without waiting for a helper that is still going.
Slot& slot() {
    static Slot* instance = new Slot;
    return *instance;
}

} // namespace

bool LatestHelper::awaitEnd(std::chrono::milliseconds patience) {
    std::shared_ptr<HelperSession> session;
    {
        std::lock_guard guard(slot().lock);
        session = slot().session;
    }
    return !session || session->awaitEnd(patience);
}

void LatestHelper::remember(std::shared_ptr<HelperSession> session) {
    std::shared_ptr<HelperSession> before;
    std::lock_guard guard(slot().lock);
    before = std::exchange(slot().session, std::move(session));
}

} // namespace install::engine
