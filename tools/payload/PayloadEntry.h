#pragma once

#include <cstdint>
#include <string>

namespace tools::payload {

// How a file's bytes come about. Generated kinds imitate what a game folder holds, so that the
// payloads compress about as well as real ones would.
enum class ContentKind {
    Text,    // prose: read-me files, briefings, scripts
    Binary,  // executable code with string tables
    Audio,   // a RIFF/WAVE file of 16-bit tones
    Image,   // pixel rows of gradients with grain
    Map,     // tile grids with long runs of terrain
    Noise,   // already compressed data (movies, packed art)
    Literal, // the bytes given in `data`
    Disk     // the file at the path given in `data`
};

// One entry of a zip archive as it is to be stored.
struct PayloadEntry {
    enum class Type { Folder, File, Link };

    Type type = Type::File;
    // The name as the archive stores it; a folder's ends with "/".
    std::string name;
    // Permission bits only; the file type comes from `type`.
    std::uint32_t mode = 0644;
    ContentKind kind = ContentKind::Literal;
    // Length of the content in bytes (for a Literal file, that of `data`).
    std::uint64_t size = 0;
    // Literal bytes, the source path of a Disk file, or a link's target.
    std::string data;
};

} // namespace tools::payload
