#pragma once

#include "PayloadEntry.h"

#include <cstdint>
#include <string>

namespace tools::payload {

class Rng;

// The bytes of one file entry: exactly `size` of them, decided by the tree's seed and the entry's name
// alone, so a file's content does not change when others are added.
class ContentGenerator {
public:
    // A Disk file whose length is no longer `size` throws std::runtime_error, so that an archive never
    // promises a length its entry does not have.
    static std::string generate(const PayloadEntry& file, std::uint64_t treeSeed);

private:
    static void text(Rng& rng, std::string& out, std::size_t size);
    static void binary(Rng& rng, std::string& out, std::size_t size);
    static void audio(Rng& rng, std::string& out, std::size_t size);
    static void image(Rng& rng, std::string& out, std::size_t size);
    static void map(Rng& rng, std::string& out, std::size_t size);
    static void noise(Rng& rng, std::string& out, std::size_t size);
    static std::string disk(const PayloadEntry& file);
};

} // namespace tools::payload
