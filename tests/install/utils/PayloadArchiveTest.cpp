/*
 * Checks how PayloadArchive reads the unpacked size from the 13-byte header of an LZMA stream:
 * five property bytes, then eight bytes of size. Some tests write a file and call getUnpackedSize,
 * others feed readUnpackedSize through a pipe whose reader already stands at the size field.
 * Failures arrive as IoError, whose text messageOf turns into a string that can be compared.
 */
#include "install/utils/PayloadArchive.h"

#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "install/utils/ResourceFixture.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

using install::utils::FdInputStream;
using install::utils::IoError;
using install::utils::PayloadArchive;
using testsupport::TempDir;

using testsupport::bytes;

namespace {

// 5 property bytes as an LZMA encoder writes them (lc=3 lp=0 pb=2, 64 KiB dictionary).
const std::string PROPERTIES = bytes({0x5d, 0x00, 0x00, 0x01, 0x00});

// Only an IoError becomes text; any other exception passes through and fails the test. The fixed
// answer for no error makes a missing failure show up as a plain mismatch.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IoError& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(PayloadArchiveTest, SizeFieldIsLittleEndianAndSigned) {
    struct Case {
        std::string field;
        std::int64_t size;
    };
    // The lowest byte comes first: 16 in the second place is 16 * 256 = 4096. The last byte holds
    // the sign bit, so 0x7f there gives the largest value and 0x80 alone the smallest.
    const Case cases[] = {
        {bytes({0, 16, 0, 0, 0, 0, 0, 0}), 4096},
        {bytes({0, 0, 0, 0, 0, 0, 0, 0}), 0},
        {bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}), 0x0807060504030201},
        {bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), -1},
        {bytes({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}), INT64_MAX},
        {bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}), INT64_MIN},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Compressed bytes follow the header, and must not leak into the size.
        std::string file = dir.write("payload.zip.7z", PROPERTIES + c.field + bytes({0xaa, 0xbb, 0xcc}));
        EXPECT_EQ(PayloadArchive(file).getUnpackedSize(), c.size) << "field of case " << c.size;
    }
}

TEST(PayloadArchiveTest, RealStreamsStatedAndUnstated) {
    TempDir dir;
    std::string content(5000, 'z');
    std::string stream = testsupport::lzmaAlone(dir, content);
    std::string unstated = dir.write("unstated.zip.7z", stream);
    std::string stated = dir.write("stated.zip.7z", testsupport::withStatedSize(stream, content.size()));

    EXPECT_EQ(PayloadArchive(unstated).getUnpackedSize(), -1);
    EXPECT_EQ(PayloadArchive(stated).getUnpackedSize(), 5000);
}

TEST(PayloadArchiveTest, FilesShorterThanTheHeaderFail) {
    TempDir dir;
    std::string full = PROPERTIES + bytes({0, 16, 0, 0, 0, 0, 0, 0});
    // The cuts leave nothing, part of the properties, the properties alone, and a size field one
    // byte short; all must give the same message.
    for (size_t length : {size_t(0), size_t(3), size_t(5), size_t(12)}) {
        std::string file = dir.write("short.zip.7z", full.substr(0, length));
        EXPECT_EQ(messageOf([&] { PayloadArchive(file).getUnpackedSize(); }), "Can't read stream size")
            << length << " bytes";
    }
    std::string exact = dir.write("exact.zip.7z", full);
    EXPECT_EQ(PayloadArchive(exact).getUnpackedSize(), 4096);
}

TEST(PayloadArchiveTest, MissingFileFailsWithItsPath) {
    TempDir dir;
    std::string missing = dir / "absent.zip.7z";
    EXPECT_NE(messageOf([&] { PayloadArchive(missing).getUnpackedSize(); }).find(missing), std::string::npos);
}

TEST(PayloadArchiveTest, DescriptorIsClosedAlsoWhenTheReadFails) {
    TempDir dir;
    std::string file = dir.write("short.zip.7z", "abc");
    // open returns the lowest free descriptor number. If the failed read left its file open, it
    // would hold this number and the second probe would get a higher one.
    int before = ::open("/dev/null", O_RDONLY);
    ::close(before);
    EXPECT_THROW(PayloadArchive(file).getUnpackedSize(), IoError);
    int after = ::open("/dev/null", O_RDONLY);
    ::close(after);
    EXPECT_EQ(after, before);
}

TEST(PayloadArchiveTest, ReadsTheSizeFromTheStreamPositionOverAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FdInputStream reader(fds[0]);
    // Written in pieces, so the eight bytes arrive in more than one read.
    std::thread writer([fd = fds[1]] {
        // One property byte and the two low bytes of the size; the second piece brings the six
        // zero bytes above them, so the field reads 0x1234.
        std::string first = bytes({0x5d, 0x34, 0x12});
        std::string second = bytes({0, 0, 0, 0, 0, 0}) + "X";
        (void)::write(fd, first.data(), first.size());
        (void)::write(fd, second.data(), second.size());
        ::close(fd);
    });
    EXPECT_EQ(reader.readByte(), 0x5d);
    EXPECT_EQ(PayloadArchive::readUnpackedSize(reader), 0x1234);
    // Nothing beyond the field has been consumed.
    EXPECT_EQ(reader.readByte(), 'X');
    // A thread that is still joinable when it is destroyed ends the program, so it is joined
    // before the scope closes.
    writer.join();
}

TEST(PayloadArchiveTest, PipeEndingInsideTheFieldFails) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FdInputStream reader(fds[0]);
    std::string seven = bytes({1, 2, 3, 4, 5, 6, 7});
    // Seven bytes fit in the pipe's buffer, so this write needs no second thread. Closing the
    // write end then lets the reader meet the end of the stream instead of waiting for the eighth
    // byte.
    ASSERT_EQ(::write(fds[1], seven.data(), seven.size()), 7);
    ::close(fds[1]);
    EXPECT_EQ(messageOf([&] { PayloadArchive::readUnpackedSize(reader); }), "Can't read stream size");
}
