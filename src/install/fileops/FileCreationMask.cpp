/*
 * Takes the umask from the kernel's status text, and swaps it out and back only when that has no
 * such line.
 */
#include "install/fileops/FileCreationMask.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace install::fileops {

mode_t FileCreationMask::current() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace install::fileops
