#include "install/fileops/Confinement.h"

#include <unistd.h>

#include <atomic>
#include <mutex>

namespace install::fileops {

namespace {

struct Rule {
    explicit Rule(uid_t user) : trust(user), resolver(trust) {}
    explicit Rule(const std::string& user)
        : trust(platform::fs::TrustedWriters::forUserName(user)), resolver(trust) {}
    platform::fs::TrustedWriters trust;
    platform::fs::GuardedResolver resolver;
};

std::atomic<const Rule*>& current() {
    static std::atomic<const Rule*> rule{nullptr};
    return rule;
}

std::mutex& settingLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

// Rules are never freed: a resolver handed out earlier stays valid for the life of the process, and
// the helper names its user once.
void Confinement::forInstallingUser(const std::string& name) {
    std::lock_guard guard(settingLock());
    current().store(new Rule(name));
}

namespace {

const Rule& currentRule() {
    if (const Rule* rule = current().load())
        return *rule;
    std::lock_guard guard(settingLock());
    if (!current().load())
        current().store(new Rule(::getuid()));
    return *current().load();
}

} // namespace

const platform::fs::GuardedResolver& Confinement::resolver() {
    return currentRule().resolver;
}

const platform::fs::TrustedWriters& Confinement::trust() {
    return currentRule().trust;
}

std::string Confinement::pathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace install::fileops
