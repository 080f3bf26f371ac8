#include "RecordingHelperListener.h"

#include "install/engine/CorruptStreamError.h"
#include "install/engine/RecordReader.h"
#include "install/engine/RecordWriter.h"
#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryInputStream.h"
#include "install/utils/MemoryOutputStream.h"
#include "support/Bytes.h"
#include "support/CaptureStderr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

using install::engine::CorruptStreamError;
using install::engine::RecordReader;
using install::utils::EndOfStreamError;
using install::utils::IoError;
using install::utils::MemoryInputStream;
using testsupport::RecordingHelperListener;

using testsupport::bytes;

namespace {

enum class Outcome { Proper, InvalidByte, EndOfStream, Corrupt };

struct StreamCase {
    const char* name;
    std::string stream;
    std::vector<std::string> events;
    Outcome outcome;
};

class RecordStreams : public testing::TestWithParam<StreamCase> {};

// Each stream is read whole and also one byte per read, as a pipe may deliver it.
TEST_P(RecordStreams, GiveTheirRecordsAndEndAsTheyShould) {
    const auto& param = GetParam();
    for (size_t chunk : {SIZE_MAX, size_t{1}}) {
        MemoryInputStream in(param.stream, chunk);
        RecordReader reader(in);
        RecordingHelperListener listener;
        testsupport::CaptureStderr errors;
        switch (param.outcome) {
        case Outcome::Proper:
            EXPECT_TRUE(reader.readAll(listener));
            break;
        case Outcome::InvalidByte:
            EXPECT_FALSE(reader.readAll(listener));
            break;
        case Outcome::EndOfStream:
            EXPECT_THROW(reader.readAll(listener), EndOfStreamError);
            break;
        case Outcome::Corrupt:
            EXPECT_THROW(reader.readAll(listener), CorruptStreamError);
            break;
        }
        EXPECT_EQ(listener.events, param.events) << "chunk " << chunk;
        if (param.outcome != Outcome::InvalidByte) {
            EXPECT_EQ(errors.text(), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordStreams,
    testing::Values(
        StreamCase{"EmptyRun", bytes({'M', 0, 0, 0, 0, '$'}), {"M:0", "$"}, Outcome::Proper},
        StreamCase{"FailureThenEnd", "F$", {"F", "$"}, Outcome::Proper},
        StreamCase{"EveryKind",
                   bytes({'M', 0, 0, 1, 0x90, 'T', 0, 2}) + "Hi" + bytes({'G', 0, 3}) + "dbg" +
                       bytes({'D', 0, 0, 'P', 0xFF, 0xFF, 0xFF, 0xFF, 'F', '$'}),
                   {"M:400", "T:Hi", "G:dbg", "D:", "P:-1", "F", "$"},
                   Outcome::Proper},
        StreamCase{"TextsDecoded",
                   bytes({'D', 0, 10, 0xC3, 0xA9, 0xC0, 0x80, 0xE2, 0x82, 0xAC, 0xED, 0xA0, 0xBD, '$'}),
                   {std::string("D:\xC3\xA9\0\xE2\x82\xAC\xED\xA0\xBD", 11), "$"},
                   Outcome::Proper},
        StreamCase{"NothingAfterTheEndIsRead", bytes({'$', 'D', 0, 1, 'x', 0x9C}), {"$"}, Outcome::Proper},
        StreamCase{"InvalidByteEndsTheReading",
                   bytes({'M', 0, 0, 0, 1, 0x9C, 'D', 0, 0, '$'}),
                   {"M:1", "F"},
                   Outcome::InvalidByte},
        StreamCase{"Empty", "", {}, Outcome::EndOfStream},
        StreamCase{"EndBeforeEndRecord", bytes({'D', 0, 1, 'x', 'F'}), {"D:x", "F"}, Outcome::EndOfStream},
        StreamCase{"EndInCount", bytes({'T', 0}), {}, Outcome::EndOfStream},
        StreamCase{"EndInText", bytes({'G', 0, 5}) + "abc", {}, Outcome::EndOfStream},
        StreamCase{"EndInNumber", bytes({'P', 0, 0, 1}), {}, Outcome::EndOfStream},
        StreamCase{"StrayContinuationByte", bytes({'D', 0, 1, 0x80, '$'}), {}, Outcome::Corrupt},
        StreamCase{"UnitCutByTheCount", bytes({'D', 0, 1, 0xC3, 0xA9, '$'}), {}, Outcome::Corrupt},
        StreamCase{"FourByteUnit", bytes({'T', 0, 4, 0xF0, 0x9F, 0x98, 0x80, '$'}), {}, Outcome::Corrupt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordReader, AnInvalidTagIsReportedWithItsSignedValue) {
    for (auto [tag, shown] :
         {std::pair{0x9C, "-100"}, {0x41, "65"}, {0xC8, "-56"}, {0x00, "0"}, {0x80, "-128"}}) {
        MemoryInputStream in(bytes({tag, '$'}));
        RecordReader reader(in);
        RecordingHelperListener listener;
        testsupport::CaptureStderr errors;
        EXPECT_FALSE(reader.readAll(listener));
        EXPECT_EQ(errors.text(), std::string("Invalid byte received: ") + shown + "\n");
        EXPECT_EQ(listener.events, std::vector<std::string>{"F"});
    }
}

class FailingStream : public install::utils::InputStream {
public:
    size_t read(std::uint8_t* buffer, size_t size) override {
        if (given_)
            throw IoError("read: Input/output error");
        given_ = true;
        buffer[0] = 'F';
        return size > 0 ? 1 : 0;
    }
    void close() override {}

private:
    bool given_ = false;
};

TEST(RecordReader, AReadErrorEndsTheReadingWithThatError) {
    FailingStream in;
    RecordReader reader(in);
    RecordingHelperListener listener;
    EXPECT_THROW(reader.readAll(listener), IoError);
    EXPECT_EQ(listener.events, std::vector<std::string>{"F"});
}

TEST(RecordReader, ReadsWhatTheWriterWrote) {
    install::utils::MemoryOutputStream out;
    install::engine::RecordWriter writer(out);
    writer.writeTotal(7);
    writer.writeTitle("Installing Vorn II from CD");
    writer.writeDebug("Copying file: \xC3\xA9t\xC3\xA9");
    writer.writeStatus(std::string(65535, 'x'));
    writer.writeProgress(-7);
    writer.writeFailed();
    writer.writeFinished();

    MemoryInputStream in(out.bytes());
    RecordReader reader(in);
    RecordingHelperListener listener;
    EXPECT_TRUE(reader.readAll(listener));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"M:7", "T:Installing Vorn II from CD",
                                                         "G:Copying file: \xC3\xA9t\xC3\xA9",
                                                         "D:" + std::string(65535, 'x'), "P:-7", "F", "$"}));
}

// The helper's pipe may stay open after its end record; the reader must not wait for more.
TEST(RecordReader, ReturnsAtTheEndRecordWhileThePipeStaysOpen) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string records = bytes({'M', 0, 0, 0, 2, 'P', 0, 0, 0, 2, '$'});
    ASSERT_EQ(::write(fds[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));

    install::utils::FdInputStream in(fds[0]);
    RecordingHelperListener listener;
    auto reading = std::async(std::launch::async, [&] { return RecordReader(in).readAll(listener); });
    bool returned = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(fds[1]); // lets a reader that waits for more see the end, so that a failure cannot hang
    ASSERT_TRUE(returned) << "the reader waited beyond the end record";
    EXPECT_TRUE(reading.get());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"M:2", "P:2", "$"}));
}

TEST(RecordReader, AHelperThatDiesMidRecordIsAnEndOfStream) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string records = bytes({'M', 0, 0, 0, 2, 'D', 0, 9}) + "Verif";
    ASSERT_EQ(::write(fds[1], records.data(), records.size()), static_cast<ssize_t>(records.size()));
    ::close(fds[1]);
    install::utils::FdInputStream in(fds[0]);
    RecordingHelperListener listener;
    EXPECT_THROW(RecordReader(in).readAll(listener), EndOfStreamError);
    EXPECT_EQ(listener.events, std::vector<std::string>{"M:2"});
}

} // namespace
