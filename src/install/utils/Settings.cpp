#include "install/utils/Settings.h"

#include "platform/sync/LockedSlot.h"

#include <map>

namespace install::utils {

namespace {
using Table = std::map<std::string, std::string>;
platform::sync::LockedSlot<Table>& table() {
    static platform::sync::LockedSlot<Table> values;
    return values;
}
} // namespace

std::optional<std::string> Settings::get(const std::string& name) {
    return table().with([&](const Table& values) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    });
}

void Settings::set(const std::string& name, const std::string& value) {
    table().with([&](Table& values) { values[name] = value; });
}

void Settings::clear(const std::string& name) {
    table().with([&](Table& values) { values.erase(name); });
}

} // namespace install::utils
