#include "install/utils/PathText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

using install::utils::PathText;

namespace {

struct PathCase {
    std::string path;
    std::u16string units;
};

class PathTextCases : public testing::TestWithParam<PathCase> {};

TEST_P(PathTextCases, MapsEachStrayByteToItsOwnUnitAndBack) {
    const auto& [path, units] = GetParam();
    EXPECT_EQ(PathText::toUtf16(path), units);
    EXPECT_EQ(PathText::toPath(units), path);
}

std::u16string u16(std::initializer_list<char16_t> units) {
    return std::u16string(units);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, PathTextCases,
    testing::Values(PathCase{"/A/B", u"/A/B"}, PathCase{"caf\xC3\xA9", u"caf\u00E9"},
                    PathCase{"\xF0\x9F\x98\x80", u"\U0001F600"},
                    // A Latin-1 name: the byte is not UTF-8, and comes back as itself.
                    PathCase{"Spi\xE9le", u16({u'S', u'p', u'i', 0xDCE9, u'l', u'e'})},
                    PathCase{"\xFF\x80", u16({0xDCFF, 0xDC80})},
                    // A broken lead escapes alone; what follows it is read afresh.
                    PathCase{"\xE2\x82"
                             "A",
                             u16({0xDCE2, 0xDC82, u'A'})},
                    PathCase{"\xC3\xC3\xA9", u16({0xDCC3, 0x00E9})},
                    // An encoded surrogate is not UTF-8: each of its bytes is escaped, so that the
                    // escape of 0x80 (ED B2 80 itself) cannot be mistaken for the byte.
                    PathCase{"\xED\xB2\x80", u16({0xDCED, 0xDCB2, 0xDC80})},
                    PathCase{"\xC0\xAF", u16({0xDCC0, 0xDCAF})},
                    PathCase{"\xF4\x90\x80\x80", u16({0xDCF4, 0xDC90, 0xDC80, 0xDC80})}));

TEST(PathText, EveryByteStringComesBackUnchanged) {
    std::mt19937 random(1234);
    // Bytes drawn mostly from the lead and continuation ranges, where the mistakes would be.
    std::uniform_int_distribution<int> pick(0, 15);
    const std::uint8_t alphabet[] = {'a',  0x80, 0x9F, 0xA0, 0xBF, 0xC2, 0xC3, 0xDF,
                                     0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x7F};
    for (int round = 0; round < 200000; ++round) {
        std::string path(1 + round % 7, '\0');
        for (char& c : path)
            c = static_cast<char>(alphabet[pick(random)]);
        ASSERT_EQ(PathText::toPath(PathText::toUtf16(path)), path) << testing::PrintToString(path);
    }
}

TEST(PathText, LoneSurrogatesOutsideTheEscapesKeepTheirThreeBytes) {
    EXPECT_EQ(PathText::toPath(u16({0xD800})), "\xED\xA0\x80");
    EXPECT_EQ(PathText::toPath(u16({0xDC7F, u'x'})), "\xED\xB1\xBFx");
    EXPECT_EQ(PathText::toPath(u16({0xDD00})), "\xED\xB4\x80");
}

} // namespace
