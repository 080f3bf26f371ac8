#pragma once

#include "install/utils/FSInfo.h"

#include <optional>
#include <string>

namespace install::utils {

struct Statfs {
    // The volume information of the volume holding `path`, or none when it cannot be read.
    static std::optional<FSInfo> statfs(const std::string& path);
};

} // namespace install::utils
