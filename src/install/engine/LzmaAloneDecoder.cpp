#include "install/engine/LzmaAloneDecoder.h"

#include "install/utils/IoError.h"
#include "install/utils/PayloadArchive.h"

#include <lzma/LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace install::engine {

namespace {

// Compressed bytes read per call. Small enough to stay in the first-level caches beside the
// decoder's probabilities, large enough that reading costs nothing beside decoding.
constexpr std::size_t INPUT_CHUNK = 64 * 1024;
// At most this many bytes are decoded before they are handed to the sink: they are written while
// still in the cache, and the progress count moves at least this often.
constexpr std::size_t OUTPUT_CHUNK = 1024 * 1024;

// The properties byte is lc + 9 * (lp + 5 * pb); lc and lp cannot leave their bounds by
// construction, so only pb can, from 225 on.
constexpr unsigned PROPERTIES_LIMIT = 9 * 5 * 5;

void* allocate(void*, size_t size) {
    return std::malloc(size);
}
void release(void*, void* address) {
    std::free(address);
}
ISzAlloc heap = {allocate, release};

[[noreturn]] void corrupt() {
    throw utils::IoError("Error in data stream");
}

} // namespace

struct LzmaAloneDecoder::State {
    CLzmaDec lzma;
    bool allocated = false;
    std::uint8_t input[INPUT_CHUNK];

    State() { LzmaDec_Construct(&lzma); }
    ~State() {
        if (allocated)
            LzmaDec_Free(&lzma, &heap);
    }
};

LzmaAloneDecoder::LzmaAloneDecoder(std::atomic<std::int64_t>* progress)
    : state_(std::make_unique<State>()), progress_(progress) {
    if (progress_)
        progress_->store(0, std::memory_order_relaxed);
}

LzmaAloneDecoder::~LzmaAloneDecoder() = default;

std::size_t LzmaAloneDecoder::windowSize() const {
    return state_->allocated ? state_->lzma.dicBufSize : 0;
}

void LzmaAloneDecoder::decode(utils::InputStream& in, utils::OutputStream& out) {
    std::uint8_t properties[LZMA_PROPS_SIZE];
    std::size_t got = 0;
    while (got < sizeof properties) {
        std::size_t n = in.read(properties + got, sizeof properties - got);
        if (n == 0)
            throw utils::IoError("input .lzma file is too short");
        got += n;
    }
    setUp(properties);
    decodeStream(in, out, utils::PayloadArchive::readUnpackedSize(in));
}

void LzmaAloneDecoder::setUp(const std::uint8_t* properties) {
    // The dictionary size is a signed field: a size with its top bit set is refused, although the
    // SDK itself would take it as unsigned.
    if (properties[0] >= PROPERTIES_LIMIT || (properties[4] & 0x80) != 0)
        throw utils::IoError("Incorrect stream properties");
    // The SDK makes the window the dictionary size, and never less than 4096 bytes.
    SRes result = LzmaDec_Allocate(&state_->lzma, properties, LZMA_PROPS_SIZE, &heap);
    if (result == SZ_ERROR_MEM)
        throw std::bad_alloc();
    if (result != SZ_OK)
        throw utils::IoError("Incorrect stream properties");
    state_->allocated = true;
    LzmaDec_Init(&state_->lzma);
}

void LzmaAloneDecoder::decodeStream(utils::InputStream& in, utils::OutputStream& out, std::int64_t size) {
    CLzmaDec& lzma = state_->lzma;
    const bool stated = size >= 0;
    std::uint64_t remaining = stated ? static_cast<std::uint64_t>(size) : 0;
    std::size_t inPos = 0;
    std::size_t inSize = 0;
    bool inputEnded = false;

    while (!stated || remaining > 0) {
        if (inPos == inSize && !inputEnded) {
            inSize = in.read(state_->input, INPUT_CHUNK);
            inPos = 0;
            inputEnded = inSize == 0;
        }
        // The window is a ring: the decoder writes from its start again once it is full, still
        // looking back into what it wrote before.
        if (lzma.dicPos == lzma.dicBufSize)
            lzma.dicPos = 0;
        const std::size_t start = lzma.dicPos;
        std::size_t limit = std::min(lzma.dicBufSize, start + OUTPUT_CHUNK);
        if (stated && remaining < limit - start)
            limit = start + static_cast<std::size_t>(remaining);

        SizeT consumed = inSize - inPos;
        ELzmaStatus status;
        // LZMA_FINISH_ANY: a stated size ends the stream after exactly that many bytes, whatever
        // follows in the file.
        SRes result =
            LzmaDec_DecodeToDic(&lzma, limit, state_->input + inPos, &consumed, LZMA_FINISH_ANY, &status);
        inPos += consumed;
        const std::size_t count = lzma.dicPos - start;
        if (count > 0) {
            out.write(lzma.dic + start, count);
            produced(count);
            remaining -= stated ? count : 0;
        }
        if (result != SZ_OK)
            corrupt();
        if (status == LZMA_STATUS_FINISHED_WITH_MARK) {
            // An end marker before the stated size would leave a short zip that looks whole.
            if (stated && remaining > 0)
                corrupt();
            return;
        }
        if (inputEnded && consumed == 0 && count == 0)
            corrupt(); // the file ended before the stream did
    }
}

void LzmaAloneDecoder::produced(std::size_t count) {
    decoded_ += static_cast<std::int64_t>(count);
    if (progress_)
        progress_->store(decoded_, std::memory_order_relaxed);
}

} // namespace install::engine
