#pragma once

// Real LZMA "alone" streams for the decoding tests, made by xz's own encoder, and the header edits
// that no encoder would make (a stated size, a dictionary size of 0, properties out of range).

#include "support/ChildRun.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// Runs `xz --format=lzma -c` with extra options over `input` (a file) and answers what it wrote.
// xz writes the size as unknown (-1) and ends the stream with an end marker.
inline std::string xzLzma(const std::string& input, std::vector<std::string> options = {}) {
    std::string output = input + ".lzma";
    std::vector<std::string> arguments{"/usr/bin/xz", "--format=lzma", "-c"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(input);
    if (runChild(arguments, output).status != 0)
        throw std::runtime_error("xz failed on " + input);
    std::ifstream in(output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(output.c_str());
    return bytes;
}

// The same over bytes: writes them to `scratch` first.
inline std::string xzLzmaOf(const std::string& scratch, const std::string& content,
                            std::vector<std::string> options = {}) {
    std::ofstream(scratch, std::ios::binary | std::ios::trunc) << content;
    return xzLzma(scratch, std::move(options));
}

inline void putLittleEndian(std::string& bytes, std::size_t offset, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Header edits in place: the size field (bytes 5 to 12) and the dictionary size (bytes 1 to 4).
inline std::string withStatedSize(std::string stream, std::int64_t size) {
    putLittleEndian(stream, 5, static_cast<std::uint64_t>(size), 8);
    return stream;
}

inline std::string withDictionarySize(std::string stream, std::uint32_t size) {
    putLittleEndian(stream, 1, size, 4);
    return stream;
}

inline std::string withProperties(std::string stream, int properties) {
    stream[0] = static_cast<char>(properties);
    return stream;
}

// Bytes that no encoder can shrink, so that the compressed and decoded positions keep in step.
inline std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Text with long repeats far apart, so that a small window must wrap while matches reach back.
inline std::string repetitiveText(std::size_t count) {
    std::string text;
    std::mt19937 generator(7);
    std::vector<std::string> words{"Vorn ", "map ", "tile ", "unit ", "castle ", "river ", "\n"};
    while (text.size() < count) {
        text += words[generator() % words.size()];
        if (generator() % 50 == 0)
            text += std::to_string(generator());
    }
    text.resize(count);
    return text;
}

} // namespace testsupport
