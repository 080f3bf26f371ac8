#pragma once

#include <string>
#include <string_view>

namespace install::engine {

// The text encoding of the helper's records: each UTF-16 code unit on its own in one to three bytes,
// U+0000 as 0xC0 0x80 so that no zero byte appears, surrogate halves each as three bytes.
//
// Texts inside this program are UTF-8, where a surrogate half without its partner is kept as its own
// three bytes (ED A0 80 to ED BF BF), so that it survives the trip both ways. The conversions below
// never fail: other bytes that are not UTF-8 become U+FFFD, so a damaged text arrives damaged but
// never stops the program. Paths use PathText instead, which keeps every byte.
class ModifiedUtf8 {
public:
    // Code units to the wire form.
    static std::string encode(std::u16string_view units);
    // The wire form back to code units. Throws CorruptStreamError for a byte pattern the encoding
    // does not produce (a stray continuation byte, a lead byte of four or more, a unit cut short).
    static std::u16string decode(std::string_view bytes);

    // A UTF-8 text straight to and from the wire form.
    static std::string encodeText(std::string_view utf8);
    static std::string decodeText(std::string_view bytes);

    static std::u16string toUtf16(std::string_view utf8);
    static std::string toUtf8(std::u16string_view units);
};

} // namespace install::engine
