#include "platform/auth/AuthorizationBackend.h"

#include "platform/auth/RootBackend.h"
#include "platform/auth/TrampolineBackend.h"

#include <mutex>
#include <unistd.h>

namespace platform::auth {

namespace {
std::mutex& backendLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<AuthorizationBackend>& chosen() {
    static std::shared_ptr<AuthorizationBackend> backend;
    return backend;
}
} // namespace

std::shared_ptr<AuthorizationBackend> AuthorizationBackend::current() {
    std::lock_guard guard(backendLock());
    if (chosen())
        return chosen();
    if (::geteuid() == 0)
        return std::make_shared<RootBackend>();
    return std::make_shared<TrampolineBackend>();
}

void AuthorizationBackend::setCurrent(std::shared_ptr<AuthorizationBackend> backend) {
    std::lock_guard guard(backendLock());
    chosen() = std::move(backend);
}

} // namespace platform::auth
