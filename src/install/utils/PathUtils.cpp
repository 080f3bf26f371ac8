#include "install/utils/PathUtils.h"

#include "platform/fs/FolderListing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace install::utils {

std::string PathUtils::absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    return std::string(cwd ? cwd.get() : "") + "/" + path;
}

std::string PathUtils::parent(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string PathUtils::name(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathUtils::join(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

bool PathUtils::exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool PathUtils::isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathUtils::isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t PathUtils::length(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

bool PathUtils::isWritable(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool PathUtils::isReadable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

std::vector<std::string> PathUtils::list(const std::string& folder) {
    return platform::fs::FolderListing::names(folder);
}

} // namespace install::utils
