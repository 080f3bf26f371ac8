#include "install/utils/PathText.h"

#include "install/utils/Utf8Sequence.h"

#include <cstdint>

namespace install::utils {

namespace {

constexpr char16_t ESCAPE_BASE = 0xDC00; // U+DC80 to U+DCFF carry the bytes 0x80 to 0xFF

bool isEscapedByte(char32_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

} // namespace

std::u16string PathText::toUtf16(std::string_view path) {
    std::u16string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        // Strict: the bytes of an encoded surrogate are escaped too, or a path holding ED B2 80 would
        // come back as the single byte 0x80.
        Utf8Sequence sequence = Utf8Sequence::at(path, i, Utf8Sequence::Surrogates::Refused);
        if (sequence.valid) {
            Utf8Sequence::appendUtf16(out, sequence.code);
            i += sequence.length;
        } else {
            // One byte at a time: the bytes after a broken lead may begin a sequence of their own.
            out += static_cast<char16_t>(ESCAPE_BASE | static_cast<std::uint8_t>(path[i]));
            ++i;
        }
    }
    return out;
}

std::string PathText::toPath(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size();) {
        const char32_t code = Utf8Sequence::nextCode(units, i);
        if (isEscapedByte(code))
            out += static_cast<char>(code - ESCAPE_BASE);
        else
            Utf8Sequence::append(out, code);
    }
    return out;
}

} // namespace install::utils
