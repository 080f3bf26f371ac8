#include "install/engine/RecordWriter.h"
#include "install/engine/RecordReader.h"
#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryOutputStream.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using install::engine::RecordWriter;
using install::utils::IoError;
using install::utils::MemoryOutputStream;

using testsupport::bytes;

namespace {

struct RecordCase {
    const char* name;
    std::function<void(RecordWriter&)> write;
    std::string expected;
};

class RecordBytes : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordBytes, AreWrittenInOneWriteAndFlushed) {
    MemoryOutputStream out;
    RecordWriter writer(out);
    GetParam().write(writer);
    EXPECT_EQ(out.bytes(), GetParam().expected);
    EXPECT_EQ(out.writeCount(), 1u);
    EXPECT_EQ(out.flushCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, RecordBytes,
    testing::Values(
        RecordCase{"EmptyStatus", [](RecordWriter& w) { w.writeStatus(""); }, bytes({'D', 0, 0})},
        RecordCase{"Verifying", [](RecordWriter& w) { w.writeStatus("Verifying..."); },
                   bytes({'D', 0, 12}) + "Verifying..."},
        RecordCase{"Title", [](RecordWriter& w) { w.writeTitle("Installing"); },
                   bytes({'T', 0, 10}) + "Installing"},
        RecordCase{"DebugWithAccentZeroAndEuro",
                   [](RecordWriter& w) { w.writeDebug(std::string("\xC3\xA9\0\xE2\x82\xAC", 6)); },
                   bytes({'G', 0, 7, 0xC3, 0xA9, 0xC0, 0x80, 0xE2, 0x82, 0xAC})},
        RecordCase{"Progress300", [](RecordWriter& w) { w.writeProgress(300); }, bytes({'P', 0, 0, 1, 0x2C})},
        RecordCase{"TotalNegative", [](RecordWriter& w) { w.writeTotal(-2); },
                   bytes({'M', 0xFF, 0xFF, 0xFF, 0xFE})},
        RecordCase{"TotalLargest", [](RecordWriter& w) { w.writeTotal(0x7FFFFFFF); },
                   bytes({'M', 0x7F, 0xFF, 0xFF, 0xFF})},
        RecordCase{"Failed", [](RecordWriter& w) { w.writeFailed(); }, "F"},
        RecordCase{"Finished", [](RecordWriter& w) { w.writeFinished(); }, "$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordWriter, TheLimitIsOnTheEncodedBytes) {
    MemoryOutputStream out;
    RecordWriter writer(out);

    writer.writeStatus(std::string(65535, 'x'));
    ASSERT_EQ(out.bytes().size(), 3u + 65535u);
    EXPECT_EQ(out.bytes().substr(0, 3), bytes({'D', 0xFF, 0xFF}));

    // 32768 zero characters are 32768 bytes of UTF-8 but 65536 bytes on the wire.
    for (const std::string& text : {std::string(65536, 'x'), std::string(32768, '\0')}) {
        MemoryOutputStream refused;
        RecordWriter limited(refused);
        EXPECT_THROW(limited.writeDebug(text), IoError);
        EXPECT_TRUE(refused.bytes().empty());
        EXPECT_EQ(refused.writeCount(), 0u);
    }
    MemoryOutputStream fits;
    RecordWriter atLimit(fits);
    atLimit.writeTitle(std::string(32767, '\0') + "x");
    EXPECT_EQ(fits.bytes().size(), 3u + 65535u);
}

TEST(RecordWriter, CloseClosesTheStreamAndLaterRecordsFail) {
    MemoryOutputStream out;
    RecordWriter writer(out);
    writer.writeFinished();
    writer.close();
    EXPECT_TRUE(out.isClosed());
    EXPECT_THROW(writer.writeFailed(), IoError);
    EXPECT_EQ(out.bytes(), "$");
}

TEST(RecordWriter, ABrokenPipeIsAnIoError) {
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    install::utils::FdOutputStream out(fds[1]);
    RecordWriter writer(out);
    EXPECT_THROW(writer.writeTotal(1), IoError);
    EXPECT_THROW(writer.writeStatus("gone"), IoError);
}

// Passes each write on in small pieces, yielding between them, as a stream that is not safe for
// two writers at once would: only the writer's lock keeps records whole.
class ChoppingStream : public install::utils::OutputStream {
public:
    explicit ChoppingStream(int fd) : out_(fd) {}
    void write(const std::uint8_t* data, size_t size) override {
        for (size_t done = 0; done < size; done += 3) {
            out_.write(data + done, std::min<size_t>(3, size - done));
            std::this_thread::yield();
        }
    }
    void flush() override {}
    void close() override { out_.close(); }

private:
    install::utils::FdOutputStream out_;
};

struct Collected : install::engine::HelperListener {
    std::vector<std::string> statuses;
    std::vector<std::int32_t> progress;
    bool finished = false;
    void onTitle(const std::string&) override { ADD_FAILURE() << "unexpected title"; }
    void onDebug(const std::string&) override { ADD_FAILURE() << "unexpected debug"; }
    void onStatus(const std::string& text) override { statuses.push_back(text); }
    void onTotal(std::int32_t) override { ADD_FAILURE() << "unexpected total"; }
    void onProgress(std::int32_t units) override { progress.push_back(units); }
    void onFailed() override { ADD_FAILURE() << "unexpected failure"; }
    void onFinished() override { finished = true; }
};

TEST(RecordWriter, RecordsOfTwoThreadsNeverInterleave) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    constexpr int perThread = 2000;
    Collected collected;
    bool properly = false;
    std::thread reading([&] {
        install::utils::FdInputStream in(fds[0]);
        install::engine::RecordReader reader(in);
        try {
            properly = reader.readAll(collected);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    });
    {
        ChoppingStream out(fds[1]);
        RecordWriter writer(out);
        std::thread statuses([&] {
            for (int i = 0; i < perThread; ++i)
                writer.writeStatus("status line number " + std::to_string(i));
        });
        std::thread probe([&] {
            for (int i = 0; i < perThread; ++i)
                writer.writeProgress(i);
        });
        statuses.join();
        probe.join();
        writer.writeFinished();
        writer.close();
    }
    reading.join();

    EXPECT_TRUE(properly);
    EXPECT_TRUE(collected.finished);
    ASSERT_EQ(collected.statuses.size(), size_t{perThread});
    ASSERT_EQ(collected.progress.size(), size_t{perThread});
    for (int i = 0; i < perThread; ++i) {
        EXPECT_EQ(collected.statuses[i], "status line number " + std::to_string(i));
        EXPECT_EQ(collected.progress[i], i);
    }
}

} // namespace
