#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/OutputStream.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace install::engine {

// Decodes one LZMA "alone" stream (5 property bytes, the unpacked size as 8 little-endian bytes, then
// the compressed data) from a byte source into a byte sink, with the LZMA SDK's decoder. It holds
// one window (the larger of the stream's dictionary size and 4096 bytes) and one small input buffer:
// the decoded bytes go to the sink straight from the window, so neither side is ever held whole.
class LzmaAloneDecoder {
public:
    // `progress`, when given, is set to the count of bytes decoded so far after every chunk the
    // decoder produces. Other threads may read it at any moment; it is only ever stored, relaxed, so
    // it costs the decoder nothing.
    explicit LzmaAloneDecoder(std::atomic<std::int64_t>* progress = nullptr);
    ~LzmaAloneDecoder();
    LzmaAloneDecoder(const LzmaAloneDecoder&) = delete;
    LzmaAloneDecoder& operator=(const LzmaAloneDecoder&) = delete;

    // Reads the header from `in`, then decodes exactly the stated number of bytes into `out`, or, when
    // the size is not stated (negative), up to the stream's end marker. Bytes after the stream are
    // not read. Throws utils::IoError with "input .lzma file is too short" (fewer than 5 bytes),
    // "Incorrect stream properties", "Can't read stream size" (the size field cut short) or "Error in
    // data stream" (corrupt data, or a stream that ends before its stated size or its end marker);
    // the streams' own errors pass through. Throws std::bad_alloc when the window cannot be had.
    void decode(utils::InputStream& in, utils::OutputStream& out);

    // The window's size in bytes once the properties are read; 0 before.
    std::size_t windowSize() const;
    // The bytes decoded so far.
    std::int64_t decodedBytes() const { return decoded_; }

private:
    struct State;

    void setUp(const std::uint8_t* properties);
    void decodeStream(utils::InputStream& in, utils::OutputStream& out, std::int64_t size);
    void produced(std::size_t count);

    std::unique_ptr<State> state_;
    std::atomic<std::int64_t>* progress_;
    std::int64_t decoded_ = 0;
};

} // namespace install::engine
