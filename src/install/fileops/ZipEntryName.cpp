#include "install/fileops/ZipEntryName.h"

namespace install::fileops {

namespace {

// Every component between "/", empty ones included.
std::vector<std::string> split(const std::string& name) {
    std::vector<std::string> parts(1);
    for (char c : name) {
        if (c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

bool ZipEntryName::isUnsafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return true;
    for (const auto& part : split(name))
        if (part == "..")
            return true;
    return false;
}

std::vector<std::string> ZipEntryName::components(const std::string& name) {
    std::vector<std::string> parts;
    for (auto& part : split(name))
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    return parts;
}

} // namespace install::fileops
