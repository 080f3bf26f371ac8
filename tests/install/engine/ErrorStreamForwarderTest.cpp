#include "install/engine/ErrorStreamForwarder.h"

#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "support/CaptureStderr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using install::engine::ErrorStreamForwarder;

// Forwards what the given pieces make, written one by one into a real pipe while the thread reads.
std::string forwarded(const std::vector<std::string>& pieces) {
    int ends[2];
    if (::pipe(ends) != 0)
        throw std::runtime_error("pipe");
    install::utils::FdInputStream stream(ends[0]);
    testsupport::CaptureStderr capture;
    {
        ErrorStreamForwarder forwarder(stream);
        forwarder.start();
        for (const auto& piece : pieces) {
            if (::write(ends[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
                throw std::runtime_error("write");
        }
        ::close(ends[1]);
        forwarder.join();
    }
    return capture.text();
}

TEST(ErrorStreamForwarderTest, CopiesLinesWholeWhateverPiecesTheyArriveIn) {
    struct Case {
        std::vector<std::string> pieces;
        std::string output;
    };
    const Case cases[] = {
        {{"first\nsec", "ond\r\n", "\n", "last"}, "first\nsecond\r\n\nlast\n"},
        {{"one line\n"}, "one line\n"},
        {{"no line feed"}, "no line feed\n"},
        {{}, ""},
        {{"\n"}, "\n"},
        {{"caf\xC3", "\xA9\n"}, "caf\xC3\xA9\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forwarded(c.pieces), c.output) << ::testing::PrintToString(c.pieces);
}

TEST(ErrorStreamForwarderTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xFF", R},
        {"\xE2\x82"
         "A",
         R + "A"},                           // cut short: one replacement for what was begun
        {"\xC0\x80", R + R},                 // an overlong form is no character
        {"\xED\xA0\x80", R + R + R},         // nor is a surrogate half
        {"\xF4\x90\x80\x80", R + R + R + R}, // nor anything past U+10FFFF
        {"\x80x", R + "x"},
        {"end\xE2", "end" + R},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorStreamForwarder::asUtf8(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

// A stream that gives some bytes and then fails, as a pipe can.
class FailingStream : public install::utils::InputStream {
public:
    size_t read(std::uint8_t* buffer, size_t size) override {
        if (given_)
            throw install::utils::IoError("read: Input/output error");
        given_ = true;
        std::string bytes = "whole\npart";
        size_t n = std::min(size, bytes.size());
        std::copy_n(bytes.data(), n, buffer);
        return n;
    }
    void close() override {}

private:
    bool given_ = false;
};

TEST(ErrorStreamForwarderTest, ReadErrorEndsTheThreadSilently) {
    FailingStream stream;
    testsupport::CaptureStderr capture;
    {
        ErrorStreamForwarder forwarder(stream);
        forwarder.start();
    }
    EXPECT_EQ(capture.text(), "whole\n");
}

} // namespace
