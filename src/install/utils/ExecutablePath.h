#pragma once

#include <string>

namespace install::utils {

// The absolute path of the running executable. The installer entry writes it once, before either
// mode starts; everything after only reads it, so it needs no lock.
const std::string& getExecutablePath();
void setExecutablePath(std::string path);

} // namespace install::utils
