/*
 * Compresses a file into the .lzma format: a 13-byte header with the encoder's properties and the
 * unpacked length, then the compressed stream. The LZMA library pulls input and pushes output
 * through two C callbacks around stdio files. The header is written first, so the input is
 * measured before encoding and must not change meanwhile. Failures are thrown, and a partly
 * written output file stays behind.
 */
#include "LzmaAloneEncoder.h"

extern "C" {
#include <lzma/LzmaEnc.h>
}

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace tools::payload {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The stream must remain the first member: the library hands the callbacks its address, and they
// cast that back to the whole struct.
struct FileInStream {
    ISeqInStream stream;
    std::FILE* file;
};

struct FileOutStream {
    ISeqOutStream stream;
    std::FILE* file;
};

// On entry *size is the room in the buffer, on return the bytes read. Zero together with SZ_OK
// tells the encoder that the input has ended.
SRes readFile(void* self, void* buffer, size_t* size) {
    auto* in = static_cast<FileInStream*>(self);
    *size = std::fread(buffer, 1, *size, in->file);
    return std::ferror(in->file) ? SZ_ERROR_READ : SZ_OK;
}

// Returning fewer bytes than asked is how the encoder learns of a failed write.
size_t writeFile(void* self, const void* buffer, size_t size) {
    return std::fwrite(buffer, 1, size, static_cast<FileOutStream*>(self)->file);
}

void* allocate(void*, size_t size) {
    return std::malloc(size);
}

void release(void*, void* address) {
    std::free(address);
}

ISzAlloc allocator{&allocate, &release};

// The handle closes the file on each way out, exceptions included. encode releases the output and
// closes it by hand to see whether that succeeds.
File open(const std::string& path, const char* mode) {
    File file(std::fopen(path.c_str(), mode), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot open \"" + path + "\": " + std::strerror(errno));
    return file;
}

std::uint64_t lengthOf(std::FILE* file, const std::string& path) {
    struct stat info {};
    if (fstat(fileno(file), &info) != 0)
        throw std::runtime_error("cannot measure \"" + path + "\": " + std::strerror(errno));
    return static_cast<std::uint64_t>(info.st_size);
}

} // namespace

void LzmaAloneEncoder::encode(const std::string& inputPath, const std::string& outputPath, int level) {
    File input = open(inputPath, "rb");
    const std::uint64_t unpackedSize = lengthOf(input.get(), inputPath);
    // Opening for writing empties the file, so it waits until the input has been opened and
    // measured; a missing input leaves an earlier output as it was.
    File output = open(outputPath, "wb");

    auto encoder = std::unique_ptr<void, void (*)(void*)>(
        LzmaEnc_Create(&allocator), [](void* handle) { LzmaEnc_Destroy(handle, &allocator, &allocator); });
    if (!encoder)
        throw std::runtime_error("cannot make the LZMA encoder");

    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = level;
    // Lets the encoder shrink its dictionary to the input, so that small payloads need small windows.
    props.reduceSize = unpackedSize > 0xffffffffULL ? 0xffffffffU : static_cast<UInt32>(unpackedSize);
    // Without an end mark a decoder relies on the length in the header to know where to stop.
    props.writeEndMark = 0;
    if (LzmaEnc_SetProps(encoder.get(), &props) != SZ_OK)
        throw std::runtime_error("the LZMA encoder refuses level " + std::to_string(level));

    // Five bytes of properties and eight of length, least significant first: 1000 (0x3e8) is
    // stored as e8 03 and six zeros.
    Byte header[LZMA_PROPS_SIZE + 8];
    SizeT propsSize = LZMA_PROPS_SIZE;
    if (LzmaEnc_WriteProperties(encoder.get(), header, &propsSize) != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        throw std::runtime_error("the LZMA encoder cannot state its properties");
    for (int i = 0; i < 8; ++i)
        header[LZMA_PROPS_SIZE + i] = static_cast<Byte>(unpackedSize >> (8 * i));
    if (std::fwrite(header, 1, sizeof header, output.get()) != sizeof header)
        throw std::runtime_error("cannot write \"" + outputPath + "\"");

    FileInStream in{{&readFile}, input.get()};
    FileOutStream out{{&writeFile}, output.get()};
    const SRes result =
        LzmaEnc_Encode(encoder.get(), &out.stream, &in.stream, nullptr, &allocator, &allocator);
    if (result != SZ_OK)
        throw std::runtime_error("LZMA encoding of \"" + inputPath + "\" failed with code " +
                                 std::to_string(result));
    // A full disk may only show when the last buffer goes out.
    if (std::ferror(output.get()) || std::fclose(output.release()) != 0)
        throw std::runtime_error("cannot write \"" + outputPath + "\": " + std::strerror(errno));
}

} // namespace tools::payload
