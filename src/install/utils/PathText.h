#pragma once

#include <string>
#include <string_view>

namespace install::utils {

// A path as text of UTF-16 code units and back, byte for byte. A Linux path is bytes and need not be
// UTF-8 (a folder named on another system, a HOME set by hand); replacing such bytes would make the
// other side act on another file. So each byte that is not part of well-formed UTF-8 becomes the
// lone low surrogate U+DC80 to U+DCFF, which no well-formed UTF-8 ever yields, and turns back into
// its byte on the way back.
class PathText {
public:
    static std::u16string toUtf16(std::string_view path);
    // Pairs become their code point; U+DC80 to U+DCFF their byte; any other lone surrogate half its
    // own three bytes, so that nothing of the text is lost.
    static std::string toPath(std::u16string_view units);
};

} // namespace install::utils
