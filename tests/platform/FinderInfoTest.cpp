#include "platform/finderinfo/FinderInfo.h"

#include "support/PrivateMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using namespace platform::finderinfo;

namespace {

const FinderInfoBytes ZEROS{};

FinderInfoBytes sample() {
    FinderInfoBytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    return bytes;
}

void putAttribute(const std::string& path, const std::vector<std::uint8_t>& value) {
    ASSERT_EQ(::setxattr(path.c_str(), FINDER_INFO_ATTRIBUTE, value.data(), value.size(), 0), 0)
        << std::strerror(errno);
}

std::vector<std::uint8_t> rawAttribute(const std::string& path) {
    std::vector<std::uint8_t> value(256);
    ssize_t got = ::getxattr(path.c_str(), FINDER_INFO_ATTRIBUTE, value.data(), value.size());
    value.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return value;
}

} // namespace

TEST(FinderInfo, ObjectTypesFollowLinks) {
    testsupport::TempDir dir;
    std::string file = dir.write("file", "x");
    dir.mkdir("folder");
    ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct Case {
        std::string name;
        std::uint32_t type;
    };
    for (const Case& c :
         std::vector<Case>{{"file", VREG}, {"folder", VDIR}, {"link", VREG}, {"fifo", VFIFO}}) {
        FinderInfoReply reply;
        reply.finderInfo.fill(0xEE);
        ASSERT_EQ(getattrlist(dir / c.name, reply), 0) << c.name;
        EXPECT_EQ(reply.objectType, c.type) << c.name;
        EXPECT_EQ(reply.finderInfo, ZEROS) << c.name;
    }
}

TEST(FinderInfo, UnreachablePathsFail) {
    testsupport::TempDir dir;
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    for (const std::string& path : {dir / "missing", dir / "dangling", dir / "missing/below"}) {
        FinderInfoReply reply;
        errno = 0;
        EXPECT_EQ(getattrlist(path, reply), -1) << path;
        EXPECT_EQ(errno, ENOENT) << path;
        EXPECT_EQ(setattrlist(path, sample()), -1) << path;
    }
}

TEST(FinderInfo, WrittenBlockReadsBackThroughALink) {
    testsupport::TempDir dir;
    std::string file = dir.write("file", "x");
    ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);

    ASSERT_EQ(setattrlist(dir / "link", sample()), 0);
    const FinderInfoBytes block = sample();
    std::vector<std::uint8_t> expected(block.begin(), block.end());
    EXPECT_EQ(rawAttribute(file), expected) << "the target carries the block";

    FinderInfoReply reply;
    ASSERT_EQ(getattrlist(file, reply), 0);
    EXPECT_EQ(reply.finderInfo, sample());
}

TEST(FinderInfo, ForeignAttributeLengthsArePaddedOrCut) {
    testsupport::TempDir dir;
    std::string shortOne = dir.write("short", "");
    std::string longOne = dir.write("long", "");
    putAttribute(shortOne, {'T', 'E', 'X', 'T'});
    std::vector<std::uint8_t> forty(40, 0x11);
    forty[0] = 'A';
    putAttribute(longOne, forty);

    FinderInfoReply reply;
    ASSERT_EQ(getattrlist(shortOne, reply), 0);
    FinderInfoBytes expected{};
    expected[0] = 'T', expected[1] = 'E', expected[2] = 'X', expected[3] = 'T';
    EXPECT_EQ(reply.finderInfo, expected);

    ASSERT_EQ(getattrlist(longOne, reply), 0);
    expected.fill(0x11);
    expected[0] = 'A';
    EXPECT_EQ(reply.finderInfo, expected);
}

TEST(FinderInfo, FileSystemWithoutUserAttributesReadsZerosAndRefusesWrites) {
    // /proc refuses user attributes and needs no mount.
    FinderInfoReply reply;
    reply.finderInfo.fill(0xEE);
    ASSERT_EQ(getattrlist("/proc/self/status", reply), 0);
    EXPECT_EQ(reply.objectType, VREG);
    EXPECT_EQ(reply.finderInfo, ZEROS);

    testsupport::TempDir dir;
    std::string mountPoint = dir.mkdir("ramfs");
    testsupport::PrivateMount ramfs("ramfs", mountPoint);
    if (!ramfs.mounted())
        GTEST_SKIP() << "no ramfs to test a refused write: " << ramfs.error();
    std::string file = dir.write("ramfs/file", "x");
    errno = 0;
    EXPECT_EQ(setattrlist(file, sample()), -1);
    EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
    ASSERT_EQ(getattrlist(file, reply), 0);
    EXPECT_EQ(reply.objectType, VREG);
    EXPECT_EQ(reply.finderInfo, ZEROS);
}
