#include "ChimeSynthesizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tools::sound {

namespace {

constexpr double DURATION = 1.9;     // seconds
constexpr double ATTACK = 0.004;     // seconds: soft enough not to click
constexpr double FADE_OUT = 0.25;    // seconds at the end
constexpr double ECHO_DELAY = 0.095; // seconds
constexpr double ECHO_GAIN = 0.28;
constexpr double PEAK = 0.70; // of full scale, about -3 dB

struct Note {
    double start;     // seconds
    double frequency; // hertz
    double gain;
    double pan; // 0 left, 1 right
};

// E5, G5, C6, then E6 on top, each a little later and further right.
constexpr std::array<Note, 4> NOTES = {{{0.00, 659.26, 0.80, 0.35},
                                        {0.11, 783.99, 0.75, 0.45},
                                        {0.22, 1046.50, 0.85, 0.55},
                                        {0.36, 1318.51, 0.45, 0.65}}};

struct Partial {
    double ratio;
    double gain;
    double decay; // seconds to fall to 1/e
};

// The inharmonic partials of a small bell: a clear fundamental and a short, bright shimmer.
constexpr std::array<Partial, 5> PARTIALS = {
    {{1.0, 1.00, 0.90}, {2.0, 0.45, 0.50}, {2.76, 0.22, 0.30}, {4.07, 0.10, 0.18}, {5.40, 0.06, 0.12}}};

double bell(double t, double frequency) {
    if (t < 0)
        return 0;
    const double attack = t < ATTACK ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / ATTACK) : 1.0;
    double value = 0;
    for (const auto& partial : PARTIALS)
        value += partial.gain * std::exp(-t / partial.decay) *
                 std::sin(2 * std::numbers::pi * frequency * partial.ratio * t);
    return attack * value;
}

} // namespace

std::vector<std::int16_t> ChimeSynthesizer::render() {
    const auto frames = static_cast<std::size_t>(DURATION * SAMPLE_RATE);
    std::vector<double> left(frames), right(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        for (const auto& note : NOTES) {
            const double value = note.gain * bell(t - note.start, note.frequency);
            left[i] += value * std::cos(note.pan * std::numbers::pi / 2);
            right[i] += value * std::sin(note.pan * std::numbers::pi / 2);
        }
    }
    // The echo crosses sides, which widens the sound without blurring the notes.
    const auto delay = static_cast<std::size_t>(ECHO_DELAY * SAMPLE_RATE);
    for (std::size_t i = frames; i-- > delay;) {
        left[i] += ECHO_GAIN * right[i - delay];
        right[i] += ECHO_GAIN * left[i - delay];
    }
    const auto fadeFrames = static_cast<std::size_t>(FADE_OUT * SAMPLE_RATE);
    for (std::size_t i = frames - fadeFrames; i < frames; ++i) {
        const double fade = static_cast<double>(frames - i) / static_cast<double>(fadeFrames);
        left[i] *= fade;
        right[i] *= fade;
    }

    double peak = 1e-9;
    for (std::size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    const double scale = PEAK * 32767.0 / peak;
    std::vector<std::int16_t> samples;
    samples.reserve(frames * CHANNELS);
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(static_cast<std::int16_t>(std::lround(left[i] * scale)));
        samples.push_back(static_cast<std::int16_t>(std::lround(right[i] * scale)));
    }
    return samples;
}

} // namespace tools::sound
