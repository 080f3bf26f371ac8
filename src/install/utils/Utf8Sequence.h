#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace install::utils {

// One step of reading UTF-8: the sequence that starts at a given byte. Every reader of UTF-8 in the
// program steps with this, so that they agree on what is well formed and on how far a broken
// sequence reaches.
struct Utf8Sequence {
    // Whether the three-byte forms of U+D800 to U+DFFF count as well formed. Strict UTF-8 refuses
    // them; the program's own texts use them to keep a surrogate half that has no partner.
    enum class Surrogates { Refused, Accepted };

    bool valid = false;
    // Of a valid sequence its length; of a broken one the length of its longest well-formed
    // beginning (at least 1), which stands for one replacement character.
    std::size_t length = 1;
    char32_t code = 0; // of a valid sequence

    static Utf8Sequence at(std::string_view bytes, std::size_t position, Surrogates surrogates);

    // Appends `code` (up to U+10FFFF, surrogate halves included) in one to four bytes.
    static void append(std::string& out, char32_t code);
    // Appends `code` as one unit, or as a pair above U+FFFF.
    static void appendUtf16(std::u16string& out, char32_t code);
    // The code point at `position` of UTF-16 units: a pair joined, any other unit (a lone surrogate
    // half too) as it stands; advances `position` past it.
    static char32_t nextCode(std::u16string_view units, std::size_t& position);
};

} // namespace install::utils
