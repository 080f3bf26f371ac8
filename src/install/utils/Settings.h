#pragma once

#include <optional>
#include <string>

namespace install::utils {

// The process-wide settings: named texts held in the process's own memory, never taken from the
// environment or the command line. Safe to read from any thread once written at start-up.
class Settings {
public:
    static constexpr const char* INSTALLER_RESOURCE_PATH = "INSTALLER_RESOURCE_PATH";

    static std::optional<std::string> get(const std::string& name);
    static void set(const std::string& name, const std::string& value);
    static void clear(const std::string& name);
};

} // namespace install::utils
