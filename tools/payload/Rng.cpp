/*
 * Steps a 64-bit counter and mixes each value into the number returned; the other draws are built
 * on next().
 */
#include "Rng.h"

namespace tools::payload {

namespace {

// FNV-1a: stable across compilers, unlike std::hash.
std::uint64_t hashName(std::string_view name) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

Rng::Rng(std::uint64_t seed, std::string_view name) : state_(seed ^ hashName(name)) {}

std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rng::below(std::uint64_t bound) {
    // A zero bound returns without a draw, so the state does not move.
    return bound == 0 ? 0 : next() % bound;
}

std::uint64_t Rng::between(std::uint64_t low, std::uint64_t high) {
    return high <= low ? low : low + below(high - low + 1);
}

double Rng::unit() {
    // The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

} // namespace tools::payload
