#include "install/utils/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <string>

using install::utils::Utf8Sequence;
using Surrogates = Utf8Sequence::Surrogates;

namespace {

struct SequenceCase {
    std::string bytes;
    bool strictValid;
    bool acceptingValid;
    size_t length; // the same either way, except where `acceptingLength` says
    char32_t code;
    size_t acceptingLength = 0;
};

class Utf8SequenceCases : public testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceCases, MeasuresTheSequenceAtTheStart) {
    const auto& c = GetParam();
    Utf8Sequence strict = Utf8Sequence::at(c.bytes, 0, Surrogates::Refused);
    Utf8Sequence accepting = Utf8Sequence::at(c.bytes, 0, Surrogates::Accepted);
    EXPECT_EQ(strict.valid, c.strictValid);
    EXPECT_EQ(strict.length, c.length);
    EXPECT_EQ(accepting.valid, c.acceptingValid);
    EXPECT_EQ(accepting.length, c.acceptingLength ? c.acceptingLength : c.length);
    if (c.acceptingValid) {
        EXPECT_EQ(static_cast<std::uint32_t>(accepting.code), static_cast<std::uint32_t>(c.code));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Utf8SequenceCases,
                         testing::Values(SequenceCase{"A", true, true, 1, U'A'},
                                         SequenceCase{"\xC3\xA9", true, true, 2, 0xE9},
                                         SequenceCase{"\xE2\x82\xAC", true, true, 3, 0x20AC},
                                         SequenceCase{"\xF0\x9F\x98\x80", true, true, 4, 0x1F600},
                                         SequenceCase{"\xF4\x8F\xBF\xBF", true, true, 4, 0x10FFFF},
                                         // Broken: the longest well-formed beginning counts as one.
                                         SequenceCase{"\x80", false, false, 1, 0},
                                         SequenceCase{"\xC0\xAF", false, false, 1, 0},
                                         SequenceCase{"\xE0\x80\x80", false, false, 1, 0},
                                         SequenceCase{"\xE2\x82", false, false, 2, 0},
                                         SequenceCase{"\xE2\x82"
                                                      "A",
                                                      false, false, 2, 0},
                                         SequenceCase{"\xF4\x90\x80\x80", false, false, 1, 0},
                                         SequenceCase{"\xF0\x9F\x98", false, false, 3, 0},
                                         SequenceCase{"\xFF", false, false, 1, 0},
                                         // An encoded surrogate half: refused strictly, one unit otherwise.
                                         SequenceCase{"\xED\xA0\x80", false, true, 1, 0xD800, 3},
                                         SequenceCase{"\xED\xBF\xBF", false, true, 1, 0xDFFF, 3},
                                         SequenceCase{"\xED\x9F\xBF", true, true, 3, 0xD7FF}));

TEST(Utf8Sequence, AppendWritesWhatAtReads) {
    for (char32_t code :
         {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800), char32_t(0xD800),
          char32_t(0xDFFF), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
        std::string bytes;
        Utf8Sequence::append(bytes, code);
        Utf8Sequence read = Utf8Sequence::at(bytes, 0, Surrogates::Accepted);
        EXPECT_TRUE(read.valid);
        EXPECT_EQ(read.length, bytes.size());
        EXPECT_EQ(static_cast<std::uint32_t>(read.code), static_cast<std::uint32_t>(code));
    }
}

TEST(Utf8Sequence, NextCodeJoinsOnlyARealPair) {
    const std::u16string units{char16_t(0xD83D), char16_t(0xDE00), char16_t(0xDE00), char16_t(0xD83D)};
    size_t at = 0;
    EXPECT_EQ(static_cast<std::uint32_t>(Utf8Sequence::nextCode(units, at)), 0x1F600u);
    EXPECT_EQ(static_cast<std::uint32_t>(Utf8Sequence::nextCode(units, at)), 0xDE00u);
    EXPECT_EQ(static_cast<std::uint32_t>(Utf8Sequence::nextCode(units, at)), 0xD83Du);
    EXPECT_EQ(at, units.size());
}

} // namespace
