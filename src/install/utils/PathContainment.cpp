#include "install/utils/PathContainment.h"

#include <cstdlib>
#include <memory>

namespace install::utils {

std::optional<std::string> PathContainment::realPath(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

bool PathContainment::liesInside(const std::string& path, const std::string& folder) {
    auto real = realPath(path);
    auto realFolder = realPath(folder);
    if (!real || !realFolder)
        return false;
    if (*real == *realFolder)
        return true;
    // "/" is the one real path that already ends with a separator.
    std::string prefix = realFolder->back() == '/' ? *realFolder : *realFolder + "/";
    return real->compare(0, prefix.size(), prefix) == 0;
}

} // namespace install::utils
