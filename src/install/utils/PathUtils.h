#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace install::utils {

// Small path helpers shared by the tasks. Existence, folder and length tests follow symbolic links;
// readability and writability are the access tests of the process's real user.
struct PathUtils {
    // A path that begins with "/" unchanged; any other prefixed with the working folder and "/".
    // Nothing is normalised.
    static std::string absolute(const std::string& path);
    // The path up to its last "/" ("/" for a child of the root, "" when there is no "/").
    static std::string parent(const std::string& path);
    // The part after the last "/".
    static std::string name(const std::string& path);
    // A folder and a name joined with "/".
    static std::string join(const std::string& folder, const std::string& name);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool isRegularFile(const std::string& path);
    // The length of the file, 0 when it does not exist.
    static std::int64_t length(const std::string& path);
    static bool isWritable(const std::string& path);
    static bool isReadable(const std::string& path);
    // The names in a folder without "." and ".."; empty when it cannot be listed.
    static std::vector<std::string> list(const std::string& folder);
};

} // namespace install::utils
