#include "install/engine/ModifiedUtf8.h"

#include "install/engine/CorruptStreamError.h"

#include <algorithm>
#include <cstdint>

namespace install::engine {

namespace {

constexpr char16_t replacement = u'\uFFFD';

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(std::string& out, char32_t code) {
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

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

bool allBytesBetween(std::string_view bytes, unsigned char low, unsigned char high) {
    return std::all_of(bytes.begin(), bytes.end(), [=](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= low && byte <= high;
    });
}

} // namespace

std::string ModifiedUtf8::encode(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (char16_t unit : units) {
        if (unit >= 0x01 && unit <= 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit <= 0x7FF) {
            // U+0000 lands here as well: the encoding never holds a zero byte.
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::u16string ModifiedUtf8::decode(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    auto byteAt = [&](size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    auto isContinuation = [&](size_t i) { return i < bytes.size() && (byteAt(i) & 0xC0) == 0x80; };
    for (size_t i = 0; i < bytes.size();) {
        std::uint8_t lead = byteAt(i);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && isContinuation(i + 1)) {
            out += static_cast<char16_t>(((lead & 0x1F) << 6) | (byteAt(i + 1) & 0x3F));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && isContinuation(i + 1) && isContinuation(i + 2)) {
            out += static_cast<char16_t>(((lead & 0x0F) << 12) | ((byteAt(i + 1) & 0x3F) << 6) |
                                         (byteAt(i + 2) & 0x3F));
            i += 3;
        } else {
            throw CorruptStreamError("Malformed text: bad byte " + std::to_string(lead) + " at " +
                                     std::to_string(i));
        }
    }
    return out;
}

std::string ModifiedUtf8::encodeText(std::string_view utf8) {
    if (allBytesBetween(utf8, 0x01, 0x7F))
        return std::string(utf8);
    return encode(toUtf16(utf8));
}

std::string ModifiedUtf8::decodeText(std::string_view bytes) {
    if (allBytesBetween(bytes, 0x00, 0x7F))
        return std::string(bytes);
    return toUtf8(decode(bytes));
}

std::u16string ModifiedUtf8::toUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const size_t size = utf8.size();
    auto byteAt = [&](size_t i) { return static_cast<std::uint8_t>(utf8[i]); };
    for (size_t i = 0; i < size;) {
        std::uint8_t lead = byteAt(i);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The allowed range of the second byte rules out overlong forms, encoded surrogates and
        // code points above U+10FFFF.
        size_t length = 0;
        char32_t code = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        size_t taken = 1;
        for (; taken < length && i + taken < size; ++taken) {
            std::uint8_t next = byteAt(i + taken);
            if (next < low || next > high)
                break;
            code = (code << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        i += taken;
        // A sequence cut short or broken counts once, and the byte that broke it starts afresh.
        if (taken < length)
            out += replacement;
        else
            appendUtf16(out, code);
    }
    return out;
}

std::string ModifiedUtf8::toUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, replacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace install::engine
