#include "install/utils/Utf8Sequence.h"

#include <cstdint>

namespace install::utils {

Utf8Sequence Utf8Sequence::at(std::string_view bytes, std::size_t position, Surrogates surrogates) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(position);
    if (lead < 0x80)
        return {true, 1, lead};
    // The allowed range of the second byte rules out overlong forms, code points above U+10FFFF and,
    // when refused, surrogate halves.
    std::size_t needed = 0;
    char32_t code = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED && surrogates == Surrogates::Refused)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    Utf8Sequence sequence;
    for (std::size_t i = 1; i < needed; ++i) {
        if (position + i >= bytes.size())
            return sequence;
        const std::uint8_t next = byte(position + i);
        if (next < low || next > high)
            return sequence;
        code = (code << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
        sequence.length = i + 1;
    }
    return {true, needed, code};
}

void Utf8Sequence::append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void Utf8Sequence::appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

char32_t Utf8Sequence::nextCode(std::u16string_view units, std::size_t& position) {
    const char32_t unit = units[position++];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && position < units.size() && units[position] >= 0xDC00 && units[position] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (units[position++] - 0xDC00);
    return unit;
}

} // namespace install::utils
