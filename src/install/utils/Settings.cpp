#include "install/utils/Settings.h"

#include <map>
#include <mutex>

namespace install::utils {

namespace {
std::mutex& settingsLock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> values;
    return values;
}
} // namespace

std::optional<std::string> Settings::get(const std::string& name) {
    std::lock_guard guard(settingsLock());
    auto it = table().find(name);
    if (it == table().end())
        return std::nullopt;
    return it->second;
}

void Settings::set(const std::string& name, const std::string& value) {
    std::lock_guard guard(settingsLock());
    table()[name] = value;
}

void Settings::clear(const std::string& name) {
    std::lock_guard guard(settingsLock());
    table().erase(name);
}

} // namespace install::utils
