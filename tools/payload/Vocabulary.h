#pragma once

#include <string_view>

namespace tools::payload {

class Rng;

// Words of the game's world and of plain English, for read-me texts, string tables and names.
class Vocabulary {
public:
    // A word, the common ones more often than the rare ones, as in real prose.
    static std::string_view word(Rng& rng);
    // A proper name made of two or three syllables ("Morgath", "Ilvendar"), capitalised.
    static std::string properName(Rng& rng);
};

} // namespace tools::payload
