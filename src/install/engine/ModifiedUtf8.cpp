#include "install/engine/ModifiedUtf8.h"

#include "install/engine/CorruptStreamError.h"
#include "install/utils/Utf8Sequence.h"

#include <algorithm>
#include <cstdint>

namespace install::engine {

namespace {

constexpr char16_t replacement = u'\uFFFD';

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
    for (size_t i = 0; i < utf8.size();) {
        // Accepted, so that a surrogate half without its partner, kept in a text as its own three
        // bytes, travels as that unit.
        auto sequence = utils::Utf8Sequence::at(utf8, i, utils::Utf8Sequence::Surrogates::Accepted);
        if (sequence.valid)
            utils::Utf8Sequence::appendUtf16(out, sequence.code);
        else
            out += replacement;
        i += sequence.length;
    }
    return out;
}

std::string ModifiedUtf8::toUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    // A lone surrogate half keeps its own three bytes rather than becoming U+FFFD.
    for (size_t i = 0; i < units.size();)
        utils::Utf8Sequence::append(out, utils::Utf8Sequence::nextCode(units, i));
    return out;
}

} // namespace install::engine
