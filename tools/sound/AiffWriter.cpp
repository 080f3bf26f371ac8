/*
 * Builds a complete AIFF file of 16-bit samples in memory and writes it out in one go. Numbers are
 * put in big-endian, as the format demands, whatever the machine's own byte order.
 */
#include "AiffWriter.h"

#include <fstream>
#include <stdexcept>

namespace tools::sound {

namespace {

void put(std::string& out, std::uint64_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

} // namespace

std::string AiffWriter::extended(std::uint32_t value) {
    std::string out;
    // Zero has no leading one for the loop below to find, so it is written directly as ten zero
    // bytes.
    if (value == 0) {
        out.assign(10, '\0');
        return out;
    }
    // For 44100 the highest set bit is 15, so the exponent field is 16383 + 15 = 16398 and the
    // mantissa 0xAC44 shifted up by 48.
    int exponent = 31;
    while (!(value & (1U << exponent)))
        --exponent;
    // The mantissa keeps its leading one explicitly, in bit 63.
    const std::uint64_t mantissa = static_cast<std::uint64_t>(value) << (63 - exponent);
    put(out, 16383 + exponent, 2);
    put(out, mantissa, 8);
    return out;
}

void AiffWriter::write(const std::string& path, int channels, std::uint32_t sampleRate,
                       const std::vector<std::int16_t>& samples) {
    if (channels <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("samples do not fill whole frames");
    const auto frames = static_cast<std::uint32_t>(samples.size() / static_cast<std::size_t>(channels));
    const auto soundBytes = static_cast<std::uint32_t>(samples.size() * 2);

    std::string out;
    out += "FORM";
    // Counts all that follows this field: 200 sound bytes give 4 + 26 + 216 = 246.
    put(out, 4 + (8 + 18) + (8 + 8 + soundBytes), 4);
    out += "AIFF";
    out += "COMM";
    put(out, 18, 4);
    put(out, static_cast<std::uint64_t>(channels), 2);
    put(out, frames, 4);
    put(out, 16, 2);
    out += extended(sampleRate);
    out += "SSND";
    put(out, 8 + soundBytes, 4);
    put(out, 0, 4); // offset
    put(out, 0, 4); // block size
    for (std::int16_t sample : samples)
        put(out, static_cast<std::uint16_t>(sample), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffer, so a late write error is still caught by the test after it.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write \"" + path + "\"");
}

} // namespace tools::sound
