#include "install/utils/ExecutablePath.h"

namespace install::utils {

namespace {
std::string& executablePath() {
    static std::string path;
    return path;
}
} // namespace

const std::string& getExecutablePath() {
    return executablePath();
}

void setExecutablePath(std::string path) {
    executablePath() = std::move(path);
}

} // namespace install::utils
