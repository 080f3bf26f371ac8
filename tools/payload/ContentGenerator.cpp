/*
 * Turns a payload entry into its bytes. Literal text and disk files are handed over as they are;
 * for other kinds generate seeds a random generator and lets one method per kind append to a
 * string until it is long enough. Those methods may run past the size, and generate cuts off the
 * surplus. The bytes depend on the order and number of random draws, so a draw that is added,
 * dropped or moved changes the generated files.
 */
#include "ContentGenerator.h"

#include "Rng.h"
#include "Vocabulary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace tools::payload {

namespace {

// Appends the lowest `bytes` bytes of the value, least significant first: 22050 (0x5622) in two
// bytes gives 22 56.
void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The first halves of a few frequent PowerPC instructions (stack frames, loads, stores, branches): real
// code repeats a small set of opcodes with varying operands, and compresses accordingly.
constexpr std::array<std::uint16_t, 16> OPCODES = {0x7c08, 0x9421, 0x93e1, 0x8001, 0x3860, 0x4e80,
                                                   0x4800, 0x4182, 0x2f80, 0x3921, 0x8121, 0x7fe3,
                                                   0x4bff, 0x3c60, 0x6000, 0x3800};

} // namespace

std::string ContentGenerator::generate(const PayloadEntry& file, std::uint64_t treeSeed) {
    if (file.kind == ContentKind::Literal)
        return file.data;
    if (file.kind == ContentKind::Disk)
        return disk(file);
    Rng rng(treeSeed, file.name);
    std::string out;
    // The 64 extra bytes leave room for a last piece that runs over the size; a longer one just
    // makes the string grow.
    out.reserve(file.size + 64);
    const auto size = static_cast<std::size_t>(file.size);
    switch (file.kind) {
    case ContentKind::Text:
        text(rng, out, size);
        break;
    case ContentKind::Binary:
        binary(rng, out, size);
        break;
    case ContentKind::Audio:
        audio(rng, out, size);
        break;
    case ContentKind::Image:
        image(rng, out, size);
        break;
    case ContentKind::Map:
        map(rng, out, size);
        break;
    default:
        noise(rng, out, size);
        break;
    }
    // The cut may fall inside a word, an instruction or a pixel. Each method has to deliver at
    // least `size` bytes, or this would pad the file with zeros.
    out.resize(size);
    return out;
}

void ContentGenerator::text(Rng& rng, std::string& out, std::size_t size) {
    while (out.size() < size) {
        const std::size_t sentences = rng.between(2, 6);
        // The size is tested between sentences, not between words, so the last sentence is written
        // whole and trimmed later.
        for (std::size_t s = 0; s < sentences && out.size() < size; ++s) {
            const std::size_t words = rng.between(5, 18);
            for (std::size_t w = 0; w < words; ++w) {
                std::string word(w > 0 && rng.chance(0.06) ? Vocabulary::properName(rng)
                                                           : std::string(Vocabulary::word(rng)));
                if (w == 0)
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                out += word;
                out += w + 1 == words ? (rng.chance(0.1) ? "! " : ". ") : (rng.chance(0.08) ? ", " : " ");
            }
        }
        out += "\n\n";
    }
}

void ContentGenerator::binary(Rng& rng, std::string& out, std::size_t size) {
    putLittle(out, 0xbebafeca, 4); // reads 0xcafebabe, a universal binary's magic
    while (out.size() < size) {
        // Picks the next block: 70 % instructions, 15 % symbol names, 7 % zero padding, 8 %
        // address tables. These are shares of the blocks, not of the bytes, since the blocks
        // differ in length.
        const double pick = rng.unit();
        if (pick < 0.70) {
            for (std::size_t i = rng.between(8, 96); i > 0; --i) {
                // The low two bits vary the register field a little: 0x3860 becomes 0x3860 to
                // 0x3863, so the set of halves stays small.
                const std::uint16_t op =
                    OPCODES[rng.below(OPCODES.size())] | static_cast<std::uint16_t>(rng.below(4));
                // Half of the operands are small multiples of 4 (0 to 252), like stack offsets,
                // and repeat often; the others are 16 random bits, which hardly compress.
                const std::uint16_t operand = rng.chance(0.5) ? static_cast<std::uint16_t>(rng.below(64) * 4)
                                                              : static_cast<std::uint16_t>(rng.next());
                out.push_back(static_cast<char>(op >> 8));
                out.push_back(static_cast<char>(op & 0xff));
                out.push_back(static_cast<char>(operand >> 8));
                out.push_back(static_cast<char>(operand & 0xff));
            }
        } else if (pick < 0.85) {
            for (std::size_t i = rng.between(2, 12); i > 0; --i) {
                out += Vocabulary::properName(rng);
                out += rng.chance(0.5) ? "Controller" : "_";
                out += Vocabulary::word(rng);
                out.push_back('\0');
            }
        } else if (pick < 0.92) {
            out.append(rng.between(4, 64) * 4, '\0');
        } else {
            // A table of rising addresses, all multiples of 4. The first lies between 0x1000 and
            // 0x400ffc, so the small steps added below cannot overflow 32 bits.
            std::uint32_t address = 0x1000 + static_cast<std::uint32_t>(rng.below(0x100000)) * 4;
            for (std::size_t i = rng.between(4, 32); i > 0; --i) {
                putLittle(out, address, 4);
                address += static_cast<std::uint32_t>(rng.between(1, 64)) * 4;
            }
        }
    }
}

void ContentGenerator::audio(Rng& rng, std::string& out, std::size_t size) {
    constexpr std::uint32_t rate = 22050;
    // The WAV header takes 44 bytes and is left out when the file is too short for it. For a size
    // of 1044 the data chunk has 1000 bytes and the RIFF length is 1036, the file without its
    // first 8 bytes.
    if (size >= 44) {
        const auto dataBytes = static_cast<std::uint32_t>(size - 44);
        out += "RIFF";
        putLittle(out, dataBytes + 36, 4);
        out += "WAVEfmt ";
        putLittle(out, 16, 4);
        putLittle(out, 1, 2); // PCM
        putLittle(out, 1, 2); // mono
        putLittle(out, rate, 4);
        putLittle(out, rate * 2, 4);
        putLittle(out, 2, 2);
        putLittle(out, 16, 2);
        out += "data";
        putLittle(out, dataBytes, 4);
    }
    double frequency = 110.0 + rng.unit() * 660.0;
    double phase = 0.0;
    std::size_t sample = 0;
    while (out.size() < size) {
        // A new note every quarter second or so, each fading out.
        if (sample % 5000 == 0)
            frequency = 110.0 + rng.unit() * 660.0;
        // A note lasts 5000 samples, about 0.23 s at 22050 Hz, and has faded to about 6 % of its
        // loudness when the next begins.
        const double envelope = std::exp(-static_cast<double>(sample % 5000) / 1800.0);
        // The phase is summed up rather than computed from the sample number, so the wave does not
        // jump when the frequency changes.
        phase += 2.0 * std::numbers::pi * frequency / rate;
        // The two sines stay below 1.3 together, so the value is under 11700 and, with up to 64 of
        // grain, fits into 16 bits.
        const double value = 9000.0 * envelope * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        const auto grain = static_cast<double>(static_cast<int>(rng.below(129)) - 64);
        putLittle(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value + grain)), 2);
        ++sample;
    }
}

void ContentGenerator::image(Rng& rng, std::string& out, std::size_t size) {
    // 64, 128 or 256 pixels. The width is not stored; it shapes the pattern of the rows.
    const std::size_t width = 64 << rng.below(3);
    const int red = static_cast<int>(rng.below(200)), green = static_cast<int>(rng.below(200));
    const int blue = static_cast<int>(rng.below(200));
    for (std::size_t pixel = 0; out.size() < size; ++pixel) {
        // As 7 is odd and the width a power of two, x * 7 meets each remainder once per row. At
        // width 64 the limit is 38, so 38 of 64 pixels in a full row are opaque, shifted from row
        // to row.
        const std::size_t x = pixel % width, y = pixel / width;
        // Sprites leave much of their frame transparent.
        const bool inside = (x * 7 + y * 3) % width < width * 3 / 5;
        if (!inside) {
            out.append(4, '\0');
            continue;
        }
        // Adds 0 to 55. With a base colour of up to 199 and grain from -3 to 3 the sum runs from
        // -3 to 257, hence the clamping to a byte.
        const int shade = static_cast<int>((x + y) % 56);
        const auto grain = [&rng] { return static_cast<int>(rng.below(7)) - 3; };
        out.push_back(static_cast<char>(std::clamp(red + shade + grain(), 0, 255)));
        out.push_back(static_cast<char>(std::clamp(green + shade + grain(), 0, 255)));
        out.push_back(static_cast<char>(std::clamp(blue + shade + grain(), 0, 255)));
        out.push_back(static_cast<char>(0xff));
    }
}

void ContentGenerator::map(Rng& rng, std::string& out, std::size_t size) {
    out += "VMAP";
    putLittle(out, 128, 2);
    putLittle(out, 128, 2);
    out += Vocabulary::properName(rng);
    out.push_back('\0');
    while (out.size() < size) {
        const char terrain = static_cast<char>('A' + rng.below(12));
        out.append(rng.between(1, 40), terrain);
        // Now and then a unit, a building or a resource stands on a tile.
        if (rng.chance(0.15)) {
            // Gives 0x80 to 0xbf, which cannot be mistaken for terrain, whose letters run from 'A'
            // to 'L'.
            out.push_back(static_cast<char>(0x80 | rng.below(64)));
            out.push_back(static_cast<char>(rng.below(8)));
        }
    }
}

void ContentGenerator::noise(Rng& rng, std::string& out, std::size_t size) {
    while (out.size() < size)
        putLittle(out, static_cast<std::uint32_t>(rng.next()), 4);
}

std::string ContentGenerator::disk(const PayloadEntry& file) {
    std::ifstream in(file.data, std::ios::binary);
    std::string content;
    // The iterators read past the stream's own state, so a read that breaks off leaves the stream
    // good; the length comparison below is what notices it.
    if (in)
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || content.size() != file.size)
        throw std::runtime_error("cannot read \"" + file.data + "\" as it was listed");
    return content;
}

} // namespace tools::payload
