#pragma once

#include <cstdint>
#include <vector>

namespace tools::sound {

// The success chime: a rising major arpeggio of bell tones with a soft echo, in stereo.
class ChimeSynthesizer {
public:
    static constexpr std::uint32_t SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    // Interleaved 16-bit samples, left then right, peaking a little below full scale.
    static std::vector<std::int16_t> render();
};

} // namespace tools::sound
