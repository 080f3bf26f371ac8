#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace install::utils {

// Classic four-character type and creator codes: element 0 the type, element 1 the creator, each
// the four characters read as a big-endian number.
using TypeCreator = std::array<std::int32_t, 2>;

struct FileTypeCreatorUtils {
    // The codes of a regular file (links followed); 0, 0 for one without codes; none for anything
    // that is not a regular file.
    static std::optional<TypeCreator> getFileTypeAndCreator(const std::string& path);
    // Writes the codes into a regular file's Finder information, keeping its other 24 bytes. Does
    // nothing for anything that is not a regular file; a refused write is ignored. A pair with fewer
    // than two elements throws std::out_of_range before anything is read.
    static void setFileTypeAndCreator(const std::string& path, const std::vector<std::int32_t>& codes);
    static void setFileTypeAndCreator(const std::string& path, const TypeCreator& codes);

    // Four characters as a code, for tests and generators: "TEXT" -> 0x54455854.
    static std::int32_t code(const char (&fourChars)[5]);
};

} // namespace install::utils
