#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::sound {

// Writes 16-bit PCM as an AIFF file: the FORM container of type AIFF with its COMM chunk (the sample
// rate as an 80-bit extended number) and its SSND chunk, everything big-endian.
class AiffWriter {
public:
    // `samples` interleaved, channel by channel within each frame. Throws std::runtime_error when
    // the file cannot be written, std::invalid_argument for a count of samples that is no whole
    // number of frames.
    static void write(const std::string& path, int channels, std::uint32_t sampleRate,
                      const std::vector<std::int16_t>& samples);

    // The 10 bytes of an IEEE 754 80-bit extended number holding a whole, positive rate.
    static std::string extended(std::uint32_t value);
};

} // namespace tools::sound
