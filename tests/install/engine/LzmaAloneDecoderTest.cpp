#include "install/engine/LzmaAloneDecoder.h"

#include "install/engine/LzmaFixtures.h"
#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace {

using install::engine::LzmaAloneDecoder;
using install::utils::FdInputStream;
using install::utils::FdOutputStream;
using install::utils::IoError;
using testsupport::TempDir;

// A file sink that notes, at every write, how far the decoder's shared count had got.
class NotingOutput : public install::utils::OutputStream {
public:
    NotingOutput(int fd, const std::atomic<std::int64_t>& count) : file_(fd), count_(count) {}
    void write(const std::uint8_t* data, size_t size) override {
        countAtWrite.push_back(count_.load());
        writtenBefore.push_back(written);
        written += static_cast<std::int64_t>(size);
        file_.write(data, size);
    }
    void flush() override {}
    void close() override { file_.close(); }

    std::vector<std::int64_t> countAtWrite;
    std::vector<std::int64_t> writtenBefore;
    std::int64_t written = 0;

private:
    FdOutputStream file_;
    const std::atomic<std::int64_t>& count_;
};

class LzmaAloneDecoderTest : public testing::Test {
protected:
    TempDir temp;
    std::string streamFile = temp / "payload.zip.7z";
    std::string outputFile = temp / "payload.zip";

    // Decodes `stream` from a file into a file and answers what came out.
    std::string decode(const std::string& stream, LzmaAloneDecoder& decoder) {
        temp.write("payload.zip.7z", stream);
        FdInputStream in(::open(streamFile.c_str(), O_RDONLY));
        FdOutputStream out(::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        decoder.decode(in, out);
        out.close();
        return testsupport::readFile(outputFile);
    }

    std::string decode(const std::string& stream) {
        LzmaAloneDecoder decoder;
        return decode(stream, decoder);
    }

    std::string errorOf(const std::string& stream) {
        try {
            decode(stream);
        } catch (const IoError& error) {
            return error.what();
        }
        return "(no error)";
    }

    std::string compress(const std::string& content, std::vector<std::string> options = {}) {
        return testsupport::xzLzmaOf(temp / "content", content, std::move(options));
    }
};

TEST_F(LzmaAloneDecoderTest, XzStreamsDecodeToTheirEndMarkerWhateverTheirProperties) {
    const std::string content = testsupport::repetitiveText(300000) + testsupport::randomBytes(70000, 1);
    struct Case {
        std::vector<std::string> options;
        int properties;
    };
    const Case cases[] = {
        {{}, 93}, // lc 3, lp 0, pb 2: what encoders write by default
        {{"--lzma1=preset=6,lc=0,lp=0,pb=0"}, 0},
        {{"--lzma1=preset=6,lc=4,lp=0,pb=0"}, 4},
        {{"--lzma1=preset=1,lc=0,lp=2,pb=2"}, 18 + 90},
        {{"--lzma1=preset=9,lc=1,lp=3,pb=4"}, 1 + 9 * (3 + 5 * 4)},
    };
    for (const Case& c : cases) {
        std::string stream = compress(content, c.options);
        ASSERT_EQ(static_cast<unsigned char>(stream[0]), c.properties);
        ASSERT_EQ(stream.substr(5, 8), std::string(8, '\xff')) << "xz states no size";
        LzmaAloneDecoder decoder;
        EXPECT_EQ(decode(stream, decoder), content) << "properties " << c.properties;
        EXPECT_EQ(decoder.decodedBytes(), static_cast<std::int64_t>(content.size()));
    }
}

TEST_F(LzmaAloneDecoderTest, TheWindowIsTheDictionarySizeAndNeverBelow4096Bytes) {
    // Compressed with the smallest dictionary xz allows, so that the stream never looks back further
    // than 4096 bytes and decodes in any window at least that large; the window wraps many times.
    const std::string content = testsupport::repetitiveText(200000);
    const std::string stream = compress(content, {"--lzma1=preset=6,dict=4KiB"});
    struct Case {
        std::uint32_t dictionary;
        std::size_t window;
    };
    const Case cases[] = {{0, 4096},    {1, 4096},      {4095, 4096},
                          {4096, 4096}, {65536, 65536}, {1 << 20, 1 << 20}};
    for (const Case& c : cases) {
        LzmaAloneDecoder decoder;
        EXPECT_EQ(decoder.windowSize(), 0u);
        EXPECT_EQ(decode(testsupport::withDictionarySize(stream, c.dictionary), decoder), content)
            << "dictionary " << c.dictionary;
        EXPECT_EQ(decoder.windowSize(), c.window) << "dictionary " << c.dictionary;
    }
}

TEST_F(LzmaAloneDecoderTest, AStatedSizeStopsTheDecodingAfterExactlyThatManyBytes) {
    const std::string content = testsupport::repetitiveText(150000);
    const std::string stream = compress(content);
    const std::int64_t sizes[] = {static_cast<std::int64_t>(content.size()), 100000, 4097, 1, 0};
    for (std::int64_t size : sizes) {
        // Bytes after the stream's end are never looked at.
        std::string output = decode(testsupport::withStatedSize(stream, size) + "trailing bytes");
        EXPECT_EQ(output, content.substr(0, static_cast<std::size_t>(size))) << "size " << size;
    }
}

TEST_F(LzmaAloneDecoderTest, AnyNegativeSizeMeansTheEndMarkerDecides) {
    const std::string content = testsupport::repetitiveText(50000);
    const std::string stream = compress(content);
    EXPECT_EQ(decode(testsupport::withStatedSize(stream, -2) + "trailing"), content);
    EXPECT_EQ(decode(testsupport::withStatedSize(stream, INT64_MIN)), content);
}

TEST_F(LzmaAloneDecoderTest, HeadersThatCannotBeReadAreRefusedWithTheirMessages) {
    const std::string valid = compress("zip archive bytes");
    struct Case {
        std::string stream;
        std::string message;
    };
    const Case cases[] = {
        {"", "input .lzma file is too short"},
        {valid.substr(0, 4), "input .lzma file is too short"},
        {valid.substr(0, 5), "Can't read stream size"},
        {valid.substr(0, 12), "Can't read stream size"},
        {testsupport::withProperties(valid, 225), "Incorrect stream properties"},
        {testsupport::withProperties(valid, 255), "Incorrect stream properties"},
        // The properties are looked at before the size field, which is missing here.
        {testsupport::withProperties(valid, 225).substr(0, 7), "Incorrect stream properties"},
        {testsupport::withDictionarySize(valid, 0x80000000u), "Incorrect stream properties"},
        {testsupport::withDictionarySize(valid, 0xffffffffu), "Incorrect stream properties"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.stream), c.message) << "stream of " << c.stream.size() << " bytes";
    // lc 8, lp 4, pb 4: the largest valid properties pass the header check (the data then does not
    // fit them).
    EXPECT_NE(errorOf(testsupport::withProperties(valid, 224)), "Incorrect stream properties");
}

TEST_F(LzmaAloneDecoderTest, AStreamThatEndsEarlyOrIsDamagedIsCorruptData) {
    const std::string content = testsupport::repetitiveText(100000) + testsupport::randomBytes(20000, 2);
    const std::string stream = compress(content);
    const auto size = static_cast<std::int64_t>(content.size());
    std::string damaged = stream;
    damaged[13] = 1; // the range coder's first byte is always 0
    std::string flipped = stream;
    for (std::size_t i = stream.size() / 2; i < stream.size() / 2 + 64; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    const std::pair<std::string, std::string> cases[] = {
        {"cut in half, no size", stream.substr(0, stream.size() / 2)},
        {"cut in half, size stated", testsupport::withStatedSize(stream.substr(0, stream.size() / 2), size)},
        {"end marker cut off", stream.substr(0, stream.size() - 6)},
        {"last byte cut off", stream.substr(0, stream.size() - 1)},
        {"header only", stream.substr(0, 13)},
        {"header only, size stated", testsupport::withStatedSize(stream.substr(0, 13), 10)},
        {"end marker before the stated size", testsupport::withStatedSize(stream, size + 1)},
        {"first byte", damaged},
        {"flipped bytes", flipped},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(errorOf(bytes), "Error in data stream") << what;
}

TEST_F(LzmaAloneDecoderTest, TheSharedCountFollowsWhatHasBeenHandedOn) {
    const std::string content =
        testsupport::randomBytes(3 * 1024 * 1024, 3) + testsupport::repetitiveText(600000);
    temp.write("payload.zip.7z", compress(content));
    std::atomic<std::int64_t> count{-1};
    LzmaAloneDecoder decoder(&count);
    EXPECT_EQ(count.load(), 0) << "a new decoder has decoded nothing";

    FdInputStream in(::open(streamFile.c_str(), O_RDONLY));
    NotingOutput out(::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), count);
    decoder.decode(in, out);

    ASSERT_GT(out.countAtWrite.size(), 3u) << "the output comes in chunks, not whole";
    EXPECT_EQ(out.countAtWrite, out.writtenBefore);
    EXPECT_EQ(count.load(), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(out.written, count.load());
    EXPECT_EQ(testsupport::readFile(outputFile), content);
}

} // namespace
