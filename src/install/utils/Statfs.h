#pragma once

#include "install/utils/FSInfo.h"

#include <sys/statvfs.h>

#include <optional>
#include <string>

namespace install::utils {

struct Statfs {
    // The volume information of the volume holding `path`, or none when it cannot be read.
    static std::optional<FSInfo> statfs(const std::string& path);
    // The record for what statvfs answered; the capacities are 64-bit products, so volumes of 2 TB
    // and more do not overflow.
    static FSInfo fromStatvfs(const struct statvfs& fs);
};

} // namespace install::utils
