#include "install/utils/NearestExistingPath.h"

#include "install/utils/PathUtils.h"

namespace install::utils {

std::optional<std::string> NearestExistingPath::of(const std::string& path) {
    std::string current = path;
    for (;;) {
        if (PathUtils::exists(current))
            return current;
        std::string parent = PathUtils::parent(current);
        std::string next = parent.empty() ? std::string(".") : std::move(parent);
        // The root and the working folder are their own last parents.
        if (next == current)
            return std::nullopt;
        current = std::move(next);
    }
}

} // namespace install::utils
