#pragma once

#include <string>

namespace tools::payload {

// Packs a file into the LZMA "alone" container with the LZMA SDK's encoder: the properties byte, the
// dictionary size (4 bytes, little-endian), the unpacked size (8 bytes, little-endian), then the
// stream, without an end marker since the size is stated.
class LzmaAloneEncoder {
public:
    // level 0 to 9 as the SDK defines them. Throws std::runtime_error when a file cannot be read or
    // written or the encoder fails.
    static void encode(const std::string& inputPath, const std::string& outputPath, int level);
};

} // namespace tools::payload
