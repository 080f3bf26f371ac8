#include "install/engine/ExpectedFile.h"

namespace install::engine {

std::string ExpectedFile::file() const {
    std::string file = path_;
    while (file.size() > 1 && file.back() == '/')
        file.pop_back();
    return file;
}

} // namespace install::engine
