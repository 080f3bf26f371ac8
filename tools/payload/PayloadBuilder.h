#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools::payload {

class PayloadTree;

// Turns a tree into a payload file: the zip archive, then the LZMA container around it. The output
// appears only once complete, so an interrupted build never leaves a payload that looks finished.
class PayloadBuilder {
public:
    struct Result {
        std::size_t entries;
        std::uint64_t unpackedBytes;
        std::uint64_t packedBytes;
    };

    // Throws std::runtime_error; an empty tree is refused, since it would give no archive at all.
    static Result build(const PayloadTree& tree, const std::string& outputPath, int level);
};

} // namespace tools::payload
