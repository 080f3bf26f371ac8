#include "install/engine/ModifiedUtf8.h"
#include "install/engine/CorruptStreamError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using install::engine::CorruptStreamError;
using install::engine::ModifiedUtf8;

namespace {

struct UnitCase {
    std::u16string units;
    std::string bytes;
};

class ModifiedUtf8Units : public testing::TestWithParam<UnitCase> {};

TEST_P(ModifiedUtf8Units, EncodesEachCodeUnitByItselfAndDecodesBack) {
    const auto& [units, bytes] = GetParam();
    EXPECT_EQ(ModifiedUtf8::encode(units), bytes);
    EXPECT_EQ(ModifiedUtf8::decode(bytes), units);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ModifiedUtf8Units,
    testing::Values(UnitCase{u"", ""}, UnitCase{u"Verifying...", "Verifying..."},
                    UnitCase{std::u16string(1, u'\0'), "\xC0\x80"}, UnitCase{u"\u0001", "\x01"},
                    UnitCase{u"\u007F", "\x7F"}, UnitCase{u"\u0080", "\xC2\x80"},
                    UnitCase{u"\u00E9", "\xC3\xA9"}, UnitCase{u"\u07FF", "\xDF\xBF"},
                    UnitCase{u"\u0800", "\xE0\xA0\x80"}, UnitCase{u"\u20AC", "\xE2\x82\xAC"},
                    UnitCase{u"\uFFFF", "\xEF\xBF\xBF"},
                    // A pair of surrogates is two units, three bytes each; a lone half travels as well.
                    UnitCase{u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
                    UnitCase{std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"}));

TEST(ModifiedUtf8, DecodingAcceptsTheZeroByteAndOverlongUnits) {
    EXPECT_EQ(ModifiedUtf8::decode(std::string(1, '\0')), std::u16string(1, u'\0'));
    EXPECT_EQ(ModifiedUtf8::decode("\xC1\x81"), u"A");
    EXPECT_EQ(ModifiedUtf8::decode("\xE0\x80\x80"), std::u16string(1, u'\0'));
}

TEST(ModifiedUtf8, DecodingRefusesPatternsTheEncodingNeverMakes) {
    for (std::string bytes : {"\x80", "\xBF", "A\x80", "\xF0\x9F\x98\x80", "\xF8", "\xFF", "\xC3",
                              "\xC3"
                              "A",
                              "\xE2\x82",
                              "\xE2"
                              "A"
                              "\xAC",
                              "\xE2\x82"
                              "A",
                              "ok\xE2"})
        EXPECT_THROW(ModifiedUtf8::decode(bytes), CorruptStreamError) << testing::PrintToString(bytes);
    EXPECT_THROW(ModifiedUtf8::decodeText("\xC3"), CorruptStreamError);
}

TEST(ModifiedUtf8, Utf8TextsTravelAsUnitsOfUtf16) {
    EXPECT_EQ(ModifiedUtf8::encodeText("/A/B"), "/A/B");
    EXPECT_EQ(ModifiedUtf8::encodeText(std::string("a\0b", 3)), std::string("a\xC0\x80"
                                                                            "b"));
    EXPECT_EQ(ModifiedUtf8::encodeText("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(ModifiedUtf8::encodeText("\xF0\x9F\x98\x80"), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(ModifiedUtf8::decodeText("\xED\xA0\xBD\xED\xB8\x80"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(ModifiedUtf8::decodeText("a\xC0\x80"
                                       "b"),
              std::string("a\0b", 3));
}

TEST(ModifiedUtf8, EveryCodePointSurvivesTheWholeWay) {
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        std::string utf8;
        // Built by hand so that the check does not lean on the code under test.
        if (code < 0x80) {
            utf8 = std::string(1, static_cast<char>(code));
        } else if (code < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else if (code < 0x10000) {
            utf8 = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
        }
        std::string wire = ModifiedUtf8::encodeText(utf8);
        ASSERT_EQ(wire.find('\0'), std::string::npos) << std::hex << static_cast<std::uint32_t>(code);
        ASSERT_EQ(wire.size(), code == 0        ? 2u
                               : code < 0x80    ? 1u
                               : code < 0x800   ? 2u
                               : code < 0x10000 ? 3u
                                                : 6u)
            << std::hex << static_cast<std::uint32_t>(code);
        ASSERT_EQ(ModifiedUtf8::decodeText(wire), utf8) << std::hex << static_cast<std::uint32_t>(code);
    }
}

struct DamagedCase {
    std::string input;
    std::string expected;
};

class DamagedUtf8 : public testing::TestWithParam<DamagedCase> {};

// Bytes that are not UTF-8 become U+FFFD on the way in, so that a path read from a damaged source
// still makes a record rather than an error.
TEST_P(DamagedUtf8, BecomesReplacementCharacters) {
    const auto& [input, expected] = GetParam();
    EXPECT_EQ(ModifiedUtf8::toUtf8(ModifiedUtf8::toUtf16(input)), expected);
}

#define FFFD "\xEF\xBF\xBD"
INSTANTIATE_TEST_SUITE_P(Cases, DamagedUtf8,
                         testing::Values(DamagedCase{"a\xFF"
                                                     "b",
                                                     "a" FFFD "b"},
                                         DamagedCase{"\x80\x80", FFFD FFFD},
                                         DamagedCase{"\xC0\xAF", FFFD FFFD}, // overlong
                                         DamagedCase{"\xE2\x82", FFFD},      // cut at the end
                                         DamagedCase{"\xE2\x82"
                                                     "A",
                                                     FFFD "A"}, // cut in the middle
                                         DamagedCase{"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                                         DamagedCase{"\xF0\x9F\x98", FFFD}));
#undef FFFD

// A surrogate half without its partner is kept as its own three bytes, both on the way out and in,
// and a pair kept that way still joins into its code point.
TEST(ModifiedUtf8, LoneSurrogatesKeepTheirUnitBothWays) {
    const std::u16string high{char16_t(0xD83D)}, low{char16_t(0xDE00), u'x'};
    EXPECT_EQ(ModifiedUtf8::toUtf8(high), "\xED\xA0\xBD");
    EXPECT_EQ(ModifiedUtf8::toUtf8(low), "\xED\xB8\x80x");
    EXPECT_EQ(ModifiedUtf8::toUtf8(std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}),
              "\xED\xA0\xBD\xF0\x9F\x98\x80");
    EXPECT_EQ(ModifiedUtf8::toUtf16("\xED\xA0\xBD"), high);
    EXPECT_EQ(ModifiedUtf8::toUtf16("\xED\xB8\x80x"), low);
    for (char16_t unit : {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF)}) {
        const std::string kept = ModifiedUtf8::toUtf8(std::u16string(1, unit));
        EXPECT_EQ(ModifiedUtf8::encodeText(kept), kept) << std::hex << static_cast<int>(unit);
        EXPECT_EQ(ModifiedUtf8::decodeText(kept), kept) << std::hex << static_cast<int>(unit);
        EXPECT_EQ(ModifiedUtf8::encode(ModifiedUtf8::toUtf16(kept)), kept) << std::hex << static_cast<int>(unit);
    }
    EXPECT_EQ(ModifiedUtf8::decodeText("\xED\xA0\x80"), "\xED\xA0\x80");
    // The text records carry the half as its unit, not as U+FFFD.
    EXPECT_EQ(ModifiedUtf8::encodeText("a\xED\xB2\x80"), "a\xED\xB2\x80");
}

} // namespace
