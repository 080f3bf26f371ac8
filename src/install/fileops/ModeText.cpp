#include "install/fileops/ModeText.h"

namespace install::fileops {

std::optional<mode_t> ModeText::parse(const std::string& mode) {
    if (mode.empty() || mode.size() > 4)
        return std::nullopt;
    unsigned value = 0;
    for (char c : mode) {
        if (c < '0' || c > '7')
            return std::nullopt;
        value = value * 8 + static_cast<unsigned>(c - '0');
    }
    return static_cast<mode_t>(value);
}

} // namespace install::fileops
