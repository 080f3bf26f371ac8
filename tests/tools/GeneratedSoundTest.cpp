// success.aif as a player meets it: an AIFF file whose chunks agree with each other and with the
// file's length, holding a short chime that neither clips nor clicks.

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// An 80-bit IEEE extended number, read independently of the generator.
double extended(const std::string& bytes, std::size_t at) {
    const int exponent = static_cast<int>(bigEndian(bytes, at, 2) & 0x7fff);
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa = (mantissa << 8) | static_cast<unsigned char>(bytes.at(at + 2 + i));
    return std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
}

struct Aiff {
    int channels = 0;
    std::uint32_t frames = 0;
    int bits = 0;
    double rate = 0;
    std::vector<std::int16_t> samples;
};

// Walks the chunks; any inconsistency fails the test that called it.
Aiff parse(const std::string& file) {
    Aiff aiff;
    EXPECT_EQ(file.substr(0, 4), "FORM");
    EXPECT_EQ(bigEndian(file, 4, 4) + 8, file.size()) << "FORM size";
    EXPECT_EQ(file.substr(8, 4), "AIFF");
    bool sawComm = false, sawSound = false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = bigEndian(file, at + 4, 4);
        if (at + 8 + size > file.size()) {
            ADD_FAILURE() << id << " chunk runs past the end";
            break;
        }
        if (id == "COMM") {
            EXPECT_EQ(size, 18U);
            aiff.channels = static_cast<int>(bigEndian(file, at + 8, 2));
            aiff.frames = bigEndian(file, at + 10, 4);
            aiff.bits = static_cast<int>(bigEndian(file, at + 14, 2));
            aiff.rate = extended(file, at + 16);
            sawComm = true;
        } else if (id == "SSND") {
            EXPECT_TRUE(sawComm) << "COMM must come before the sound data";
            EXPECT_EQ(bigEndian(file, at + 8, 4), 0U) << "offset";
            for (std::size_t i = at + 16; i + 1 < at + 8 + size; i += 2)
                aiff.samples.push_back(static_cast<std::int16_t>(bigEndian(file, i, 2)));
            sawSound = true;
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(sawComm && sawSound);
    return aiff;
}

TEST(GeneratedSoundTest, SuccessSoundIsAShortCleanStereoChime) {
    const std::string file = readFile(std::string(VORN_BUNDLE_RESOURCES) + "/success.aif");
    ASSERT_GT(file.size(), 54U);
    const Aiff aiff = parse(file);

    EXPECT_EQ(aiff.channels, 2);
    EXPECT_EQ(aiff.bits, 16);
    EXPECT_DOUBLE_EQ(aiff.rate, 44100.0);
    ASSERT_EQ(aiff.samples.size(), std::size_t{aiff.frames} * 2)
        << "SSND holds exactly the frames COMM states";
    const double seconds = aiff.frames / aiff.rate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 3.0);

    int peak = 0;
    for (std::int16_t sample : aiff.samples)
        peak = std::max(peak, std::abs(int{sample}));
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32767) << "clipped";
    // It starts from silence and fades out, so the player does not click at either end.
    EXPECT_LT(std::abs(int{aiff.samples.front()}), 200);
    EXPECT_LT(std::abs(int{aiff.samples.back()}), 200);
}

} // namespace
