/*
 * Judges archive entry names in two ways: by their text alone, and by the symbolic links that
 * already stand on disk along each entry's path. Both split names with the same helper, so "a\b"
 * and "a/b" are treated alike.
 */
#include "install/engine/ExtractionGuard.h"

#include "install/utils/PathContainment.h"

#include <sys/stat.h>

#include <cstdio>
#include <set>

namespace install::engine {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// The name's non-empty components, split at either separator.
std::vector<std::string> components(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (isSeparator(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

} // namespace

bool ExtractionGuard::isUnsafeName(const std::string& name) {
    // Tested on the raw name, because splitting drops empty components and "/a" would look the
    // same as "a".
    if (!name.empty() && isSeparator(name.front()))
        return true;
    for (const auto& part : components(name))
        if (part == "..")
            return true;
    return false;
}

std::optional<ExtractionGuard::Link>
ExtractionGuard::linkLeadingOutside(const std::string& folder, const std::vector<std::string>& names) {
    // Entries share their leading folders; each path on the way is looked at once.
    std::set<std::string> seen;
    for (const auto& name : names) {
        std::string path = folder;
        for (const auto& part : components(name)) {
            path += "/" + part;
            if (!seen.insert(path).second)
                continue;
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0)
                break; // nothing exists further down this entry's way
            // A link that stays inside does not end the walk: lstat follows links in the leading
            // folders, so the next component is looked up in the link's target.
            if (S_ISLNK(st.st_mode) && !utils::PathContainment::liesInside(path, folder))
                return Link{name, path};
        }
    }
    return std::nullopt;
}

std::string ExtractionGuard::printable(const std::string& name) {
    std::string text;
    // Unsigned, so that bytes from 0x80 up do not compare as negative; they pass unchanged, which
    // keeps UTF-8 names readable.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, "x", two hex digits and the final null: a line feed becomes
            // "\x0a".
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

} // namespace install::engine
