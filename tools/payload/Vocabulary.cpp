/*
 * Draws words and invented names from fixed tables, with the passed generator as the sole source
 * of chance. The same generator state therefore gives the same text. The tables are part of that
 * result: adding, removing or moving an item changes what a given seed yields.
 */
#include "Vocabulary.h"

#include "Rng.h"

#include <array>
#include <cctype>
#include <string>

namespace tools::payload {

namespace {

// The stated length has to match the list: a shorter list would still compile and leave empty
// views at the end, which word() would then draw as empty words.
constexpr std::array<std::string_view, 48> COMMON = {
    "the",  "of",   "and",   "to",    "a",    "in",    "is",   "that", "for",    "it",    "with",    "as",
    "on",   "be",   "by",    "this",  "are",  "from",  "or",   "at",   "your",   "you",   "can",     "will",
    "each", "when", "their", "which", "more", "one",   "all",  "into", "before", "after", "may",     "not",
    "them", "only", "new",   "its",   "over", "every", "most", "must", "while",  "where", "through", "until"};

constexpr std::array<std::string_view, 96> WORLD = {
    "army",     "banner",  "battle",   "blade",       "castle",   "citadel",     "clan",     "dragon",
    "empire",   "enemy",   "forest",   "fortress",    "gate",     "guard",       "hero",     "host",
    "keep",     "king",    "knight",   "legion",      "lord",     "magic",       "march",    "mountain",
    "oath",     "ruin",    "shadow",   "shield",      "siege",    "spell",       "stone",    "sword",
    "throne",   "tower",   "valley",   "war",         "wyrm",     "realm",       "river",    "scout",
    "archer",   "cavalry", "pikemen",  "catapult",    "garrison", "outpost",     "harvest",  "gold",
    "iron",     "timber",  "mana",     "unit",        "map",      "scenario",    "campaign", "turn",
    "player",   "network", "server",   "game",        "option",   "terrain",     "patch",    "version",
    "install",  "folder",  "update",   "release",     "plugin",   "theme",       "sound",    "music",
    "graphics", "editor",  "tool",     "save",        "load",     "multiplayer", "victory",  "defeat",
    "alliance", "treaty",  "border",   "province",    "wall",     "bridge",      "road",     "mine",
    "temple",   "priest",  "sorcerer", "necromancer", "undead",   "rune",        "artifact", "quest"};

// Kept in lower case because an onset can also stand in the middle of a name; properName() raises
// the first letter at the end.
constexpr std::array<std::string_view, 24> ONSETS = {"mor", "il",  "ven", "gar", "thal", "dun", "ash", "kel",
                                                     "vor", "bel", "cor", "ur",  "sar",  "bri", "eld", "fen",
                                                     "gol", "hal", "ith", "kar", "lor",  "nim", "ost", "rav"};
constexpr std::array<std::string_view, 16> ENDINGS = {"ath", "dar", "en",  "orn", "is",  "wyn", "mar", "eth",
                                                      "gul", "ros", "ane", "ir",  "oth", "ald", "ia",  "uin"};

} // namespace

std::string_view Vocabulary::word(Rng& rng) {
    return rng.chance(0.45) ? COMMON[rng.below(COMMON.size())] : WORLD[rng.below(WORLD.size())];
}

// Joins an onset, sometimes a second onset, and an ending: "mor" and "ath" give "Morath", with
// "gar" between them "Morgarath". There are at most 24 * 16 = 384 short names, so repeats are to
// be expected and a caller that needs unique names must add something of its own.
std::string Vocabulary::properName(Rng& rng) {
    std::string name(ONSETS[rng.below(ONSETS.size())]);
    if (rng.chance(0.4))
        name += ONSETS[rng.below(ONSETS.size())];
    name += ENDINGS[rng.below(ENDINGS.size())];
    // std::toupper is defined for unsigned char values and EOF, hence the cast before the call.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace tools::payload
