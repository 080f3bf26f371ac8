/*
 * Builds the bytes of an AppleDouble header file in memory: once both codes are checked, the
 * header, two entry descriptors and the Finder information are appended in file order. The offsets
 * are worked out beforehand from the size constants, so the order of the appends has to match
 * them.
 */
#include "AppleDouble.h"

#include <cstdint>
#include <stdexcept>

namespace tools::payload {

namespace {

constexpr std::uint32_t MAGIC = 0x00051607;
constexpr std::uint32_t VERSION = 0x00020000;
constexpr std::uint32_t RESOURCE_FORK_ID = 2;
constexpr std::uint32_t FINDER_INFO_ID = 9;
constexpr std::uint32_t HEADER_SIZE = 26;
constexpr std::uint32_t DESCRIPTOR_SIZE = 12;
constexpr std::uint32_t FINDER_INFO_SIZE = 32;

// Most significant byte first, as AppleDouble requires: MAGIC goes out as 00 05 16 07.
void put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xff));
}

void checkCode(const std::string& code) {
    if (code.size() != 4)
        throw std::invalid_argument("a type or creator code has four characters, not \"" + code + "\"");
}

} // namespace

std::string AppleDouble::withFinderInfo(const std::string& type, const std::string& creator) {
    checkCode(type);
    checkCode(creator);
    // The data starts after the header and two descriptors, at 26 + 2 * 12 = 50. The empty
    // resource fork is then placed at 50 + 32 = 82, which is the end of the file.
    const std::uint32_t finderInfoOffset = HEADER_SIZE + 2 * DESCRIPTOR_SIZE;
    const std::uint32_t resourceForkOffset = finderInfoOffset + FINDER_INFO_SIZE;

    std::string out;
    put32(out, MAGIC);
    put32(out, VERSION);
    out += "Mac OS X        "; // the filler as Mac OS X writes it
    put16(out, 2);             // number of entries
    put32(out, FINDER_INFO_ID);
    put32(out, finderInfoOffset);
    put32(out, FINDER_INFO_SIZE);
    put32(out, RESOURCE_FORK_ID);
    put32(out, resourceForkOffset);
    put32(out, 0);
    out += type;
    out += creator;
    out.append(FINDER_INFO_SIZE - 8, '\0');
    return out;
}

} // namespace tools::payload
