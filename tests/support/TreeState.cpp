#include "support/TreeState.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

constexpr std::size_t SHOWN_CONTENT = 64;

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "folder";
    if (S_ISREG(mode))
        return "file";
    if (S_ISLNK(mode))
        return "link";
    if (S_ISFIFO(mode))
        return "fifo";
    return "other";
}

// On one line: other bytes than printable ASCII as "\xNN".
std::string printable(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

std::string digest(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> sortedNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void describe(const std::string& path, const std::string& relative, std::string& state) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        state += relative + " missing\n";
        return;
    }
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    state += relative + " " + kindOf(st.st_mode) + " uid=" + std::to_string(st.st_uid) +
             " gid=" + std::to_string(st.st_gid) + " mode=" + mode;
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        state += " size=" + std::to_string(st.st_size) + " " +
                 (content.size() <= SHOWN_CONTENT ? "\"" + printable(content) + "\""
                                                  : "digest=" + digest(content));
    } else if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<size_t>(st.st_size) + 2);
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        state += " -> " + printable(std::string(target.data(), n > 0 ? static_cast<size_t>(n) : 0));
    }
    state += "\n";
    if (S_ISDIR(st.st_mode))
        for (const auto& name : sortedNames(path))
            describe(path + "/" + name, relative + "/" + name, state);
}

std::set<std::string> linesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

} // namespace

std::string treeState(const std::string& root) {
    std::string state;
    describe(root, ".", state);
    return state;
}

std::string treeDifference(const std::string& before, const std::string& after, std::size_t maxLines) {
    const std::set<std::string> was = linesOf(before), is = linesOf(after);
    std::vector<std::string> changes;
    for (const auto& line : was)
        if (!is.count(line))
            changes.push_back("- " + line);
    for (const auto& line : is)
        if (!was.count(line))
            changes.push_back("+ " + line);
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < maxLines; ++i)
        text += changes[i] + "\n";
    if (changes.size() > maxLines)
        text += "... and " + std::to_string(changes.size() - maxLines) + " more changed lines\n";
    return text;
}

} // namespace testsupport
