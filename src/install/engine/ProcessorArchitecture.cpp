#include "install/engine/ProcessorArchitecture.h"

#include "platform/sync/LockedSlot.h"

#include <optional>

#include <sys/utsname.h>

namespace install::engine {

namespace {

// Outer none: no override; inner none: the override reports no name.
platform::sync::LockedSlot<std::optional<std::optional<std::string>>>& overrideValue() {
    static platform::sync::LockedSlot<std::optional<std::optional<std::string>>> value;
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
    auto fixed = overrideValue().get();
    std::optional<std::string> reported = fixed ? *fixed : systemName();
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
    overrideValue().set(std::optional<std::optional<std::string>>(std::in_place, std::move(reported)));
}

void ProcessorArchitecture::clearOverride() {
    overrideValue().set(std::nullopt);
}

} // namespace install::engine
