/*
 * Picks the back end on each call: one stored in a process-wide slot wins, otherwise the effective
 * user id decides.
 */
#include "platform/auth/CurrentBackend.h"

#include "platform/auth/RootBackend.h"
#include "platform/auth/TrampolineBackend.h"
#include "platform/sync/LockedSlot.h"

#include <unistd.h>

namespace platform::auth {

namespace {
sync::LockedSlot<std::shared_ptr<AuthorizationBackend>>& chosen() {
    static sync::LockedSlot<std::shared_ptr<AuthorizationBackend>> backend;
    return backend;
}
} // namespace

std::shared_ptr<AuthorizationBackend> CurrentBackend::get() {
    if (auto backend = chosen().get())
        return backend;
    // The default is built anew each time and not stored, so a later set still takes effect.
    if (::geteuid() == 0)
        return std::make_shared<RootBackend>();
    return std::make_shared<TrampolineBackend>();
}

void CurrentBackend::set(std::shared_ptr<AuthorizationBackend> backend) {
    chosen().set(std::move(backend));
}

} // namespace platform::auth
