#pragma once

#include <cstdint>
#include <string_view>

namespace tools::payload {

// A small deterministic generator (splitmix64). The standard engines are deterministic too, but their
// distributions are not, and the payloads must come out byte for byte the same on every build machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // A generator of its own for one name, so that adding a file leaves every other file unchanged.
    Rng(std::uint64_t seed, std::string_view name);

    std::uint64_t next();
    // 0 <= value < bound; bound 0 gives 0.
    std::uint64_t below(std::uint64_t bound);
    // low <= value <= high
    std::uint64_t between(std::uint64_t low, std::uint64_t high);
    // 0 <= value < 1
    double unit();
    bool chance(double probability) { return unit() < probability; }

private:
    std::uint64_t state_;
};

} // namespace tools::payload
