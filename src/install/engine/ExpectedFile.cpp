/*
 * Tells folders from files by a trailing slash, and strips such slashes where a plain file path is
 * needed.
 */
#include "install/engine/ExpectedFile.h"

namespace install::engine {

std::string ExpectedFile::file() const {
    std::string file = path_;
    // The size test keeps "/" from becoming empty; "a/b//" gives "a/b".
    while (file.size() > 1 && file.back() == '/')
        file.pop_back();
    return file;
}

ExpectedFile::Kind ExpectedFile::kindOfName(const std::string& path) {
    return !path.empty() && path.back() == '/' ? Kind::Folder : Kind::File;
}

} // namespace install::engine
