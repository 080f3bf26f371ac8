#pragma once

#include <string>

namespace tools::payload {

// The AppleDouble file ("._" + name) in which Mac archivers keep a file's Finder information beside
// the file itself, under "__MACOSX/".
class AppleDouble {
public:
    // A header, one Finder information entry of 32 bytes (type, creator, the rest zero) and an empty
    // resource fork entry. Codes are four characters each; anything else throws std::invalid_argument.
    static std::string withFinderInfo(const std::string& type, const std::string& creator);
};

} // namespace tools::payload
