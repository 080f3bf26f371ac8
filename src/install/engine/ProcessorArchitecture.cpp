#include "install/engine/ProcessorArchitecture.h"

#include <mutex>

#include <sys/utsname.h>

namespace install::engine {

namespace {

std::mutex& overrideLock() {
    static std::mutex lock;
    return lock;
}

// Outer none: no override; inner none: the override reports no name.
std::optional<std::optional<std::string>>& overrideValue() {
    static std::optional<std::optional<std::string>> value;
    return value;
}

std::optional<std::string> systemName() {
    utsname info{};
    if (::uname(&info) != 0)
        return std::nullopt;
    return std::string(info.machine);
}

} // namespace

std::optional<std::string> ProcessorArchitecture::name() {
    std::optional<std::string> reported;
    {
        std::lock_guard guard(overrideLock());
        reported = overrideValue() ? *overrideValue() : systemName();
    }
    // An empty field names nothing, so it counts as no name at all.
    if (reported && reported->empty())
        return std::nullopt;
    return reported;
}

bool ProcessorArchitecture::countsAsPowerPc() {
    std::optional<std::string> reported = name();
    return !reported || reported->starts_with("ppc");
}

void ProcessorArchitecture::setOverride(std::optional<std::string> reported) {
    std::lock_guard guard(overrideLock());
    overrideValue().emplace(std::move(reported));
}

void ProcessorArchitecture::clearOverride() {
    std::lock_guard guard(overrideLock());
    overrideValue().reset();
}

} // namespace install::engine
