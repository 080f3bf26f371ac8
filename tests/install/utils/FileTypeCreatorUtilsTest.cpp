/*
 * Checks how type and creator codes are read from and written to a file's Finder information
 * block. The tests also reach the block directly as an extended attribute, to compare its raw
 * bytes with what the class answers. The first eight bytes hold the codes, type before creator,
 * each big-endian; the other 24 must survive a write. Reading gives no value if the path leads to
 * no regular file, and a pair of zeros for a file without codes. Writing leaves such paths alone,
 * but a pair that is too short throws whatever the path.
 */
#include "install/utils/FileTypeCreatorUtils.h"

#include "support/PrivateMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

using install::utils::FileTypeCreatorUtils;
using install::utils::TypeCreator;

namespace {

// Linux lets ordinary processes keep their own extended attributes in the "user." namespace, hence
// the prefix before the Mac name.
constexpr const char* ATTRIBUTE = "user.com.apple.FinderInfo";

// Follows links, as getxattr does, and answers an empty vector on any failure, such as a missing
// path or attribute. The buffer is twice the size of a block, so a value of up to 64 bytes comes
// back with its true length instead of failing with ERANGE.
std::vector<std::uint8_t> rawFinderInfo(const std::string& path) {
    std::vector<std::uint8_t> value(64);
    ssize_t got = ::getxattr(path.c_str(), ATTRIBUTE, value.data(), value.size());
    value.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return value;
}

// A Finder information block with flags, icon position and extended information all set.
std::vector<std::uint8_t> busyFinderInfo() {
    std::vector<std::uint8_t> block(32);
    // The bytes run from 0x40 to 0x5f without a repeat, so one that is moved or cleared shows up
    // in a comparison.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(0x40 + i);
    return block;
}

// A failing ASSERT returns from this helper only: the test is marked as failed, but its body goes
// on. The flag 0 creates the attribute or replaces it.
void putFinderInfo(const std::string& path, const std::vector<std::uint8_t>& block) {
    ASSERT_EQ(::setxattr(path.c_str(), ATTRIBUTE, block.data(), block.size(), 0), 0);
}

const std::int32_t TEXT = FileTypeCreatorUtils::code("TEXT");
const std::int32_t VRN2 = FileTypeCreatorUtils::code("VRN2");

} // namespace

TEST(FileTypeCreatorUtils, CodesAreBigEndianCharacters) {
    // 'T' is 0x54, 'E' 0x45 and 'X' 0x58: the first character lands in the highest byte.
    EXPECT_EQ(FileTypeCreatorUtils::code("TEXT"), 0x54455854);
    EXPECT_EQ(FileTypeCreatorUtils::code("\x01\x02\x03\x04"), 0x01020304);
    EXPECT_EQ(FileTypeCreatorUtils::code("\xff\xff\xff\xfe"), -2) << "high bit set gives a negative code";
}

TEST(FileTypeCreatorUtils, OnlyRegularFilesHaveCodes) {
    testsupport::TempDir dir;
    std::string file = dir.write("plain", "no codes yet");
    std::string folder = dir.mkdir("folder");
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);

    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(file), (TypeCreator{0, 0}));
    // The explicit length 6 keeps the NUL and the "x" behind "/tmp". A system call would stop at
    // the NUL and see just the folder /tmp.
    for (const std::string& path : {folder, dir / "missing", dir / "dangling", std::string("/tmp\0x", 6)})
        EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(path), std::nullopt) << path;
}

TEST(FileTypeCreatorUtils, SetChangesOnlyTypeAndCreator) {
    testsupport::TempDir dir;
    std::string file = dir.write("busy", "x");
    putFinderInfo(file, busyFinderInfo());

    // The creator's first byte is 0xfe, so its code is negative and the sign bit is tested on the
    // way into the block and back.
    FileTypeCreatorUtils::setFileTypeAndCreator(
        file, TypeCreator{TEXT, FileTypeCreatorUtils::code("\xfe\x01\x02\x03")});

    std::vector<std::uint8_t> expected = busyFinderInfo();
    const std::uint8_t codes[8] = {'T', 'E', 'X', 'T', 0xfe, 0x01, 0x02, 0x03};
    // Bytes 0 to 7 take the codes, while bytes 8 to 31 keep their values 0x48 to 0x5f.
    std::copy(codes, codes + 8, expected.begin());
    EXPECT_EQ(rawFinderInfo(file), expected);
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(file),
              (TypeCreator{TEXT, FileTypeCreatorUtils::code("\xfe\x01\x02\x03")}));
    EXPECT_EQ(testsupport::readFile(file), "x") << "the content is not touched";
}

TEST(FileTypeCreatorUtils, SetGivesAFileWithoutCodesAFreshBlock) {
    testsupport::TempDir dir;
    std::string file = dir.write("plain", "x");
    // The vector form uses the first two elements; the 99 must leave no trace in the block.
    FileTypeCreatorUtils::setFileTypeAndCreator(file, std::vector<std::int32_t>{TEXT, VRN2, 99});
    std::vector<std::uint8_t> expected(32, 0);
    const char* codes = "TEXTVRN2";
    std::copy(codes, codes + 8, expected.begin());
    EXPECT_EQ(rawFinderInfo(file), expected);
}

TEST(FileTypeCreatorUtils, SetLeavesFoldersAndMissingPathsAlone) {
    testsupport::TempDir dir;
    std::string bare = dir.mkdir("bare");
    std::string marked = dir.mkdir("marked");
    putFinderInfo(marked, busyFinderInfo());

    // In a folder's Finder information the first eight bytes hold its window rectangle, not codes.
    // So the bare folder must gain no block and the marked one must keep every byte.
    FileTypeCreatorUtils::setFileTypeAndCreator(bare, TypeCreator{TEXT, VRN2});
    FileTypeCreatorUtils::setFileTypeAndCreator(marked, TypeCreator{TEXT, VRN2});
    FileTypeCreatorUtils::setFileTypeAndCreator(dir / "missing", TypeCreator{TEXT, VRN2});

    EXPECT_TRUE(rawFinderInfo(bare).empty());
    EXPECT_EQ(rawFinderInfo(marked), busyFinderInfo());
    EXPECT_FALSE(::access((dir / "missing").c_str(), F_OK) == 0);
}

TEST(FileTypeCreatorUtils, LinkToAFileActsOnTheTarget) {
    testsupport::TempDir dir;
    std::string target = dir.write("target", "x");
    std::string link = dir / "link";
    ASSERT_EQ(::symlink("target", link.c_str()), 0);

    FileTypeCreatorUtils::setFileTypeAndCreator(link, TypeCreator{TEXT, VRN2});
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(target), (TypeCreator{TEXT, VRN2}));
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(link), (TypeCreator{TEXT, VRN2}));
    // lgetxattr looks at the link itself, where getxattr would follow it. Size 0 asks only for the
    // length, and -1 means there is no value.
    EXPECT_EQ(::lgetxattr(link.c_str(), ATTRIBUTE, nullptr, 0), -1) << "the link itself carries nothing";
}

TEST(FileTypeCreatorUtils, ShortPairIsRefusedBeforeAnythingIsTouched) {
    testsupport::TempDir dir;
    std::string file = dir.write("busy", "x");
    putFinderInfo(file, busyFinderInfo());
    // Both lengths below two are tried. The missing path settles the order: the length is checked
    // before the path, which would otherwise let the call return quietly.
    for (const std::vector<std::int32_t>& pair :
         {std::vector<std::int32_t>{}, std::vector<std::int32_t>{TEXT}}) {
        EXPECT_THROW(FileTypeCreatorUtils::setFileTypeAndCreator(file, pair), std::out_of_range);
        EXPECT_THROW(FileTypeCreatorUtils::setFileTypeAndCreator(dir / "missing", pair), std::out_of_range)
            << "refused even where the path would have ended the call";
    }
    EXPECT_EQ(rawFinderInfo(file), busyFinderInfo());
}

TEST(FileTypeCreatorUtils, FileSystemRefusingUserAttributesHasNoCodesAndIgnoresSet) {
    // This is a regular file, so the answer is a pair of zeros and not an empty optional, even
    // though it can hold no such attribute.
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator("/proc/self/status"), (TypeCreator{0, 0}));
    FileTypeCreatorUtils::setFileTypeAndCreator("/proc/self/status", TypeCreator{TEXT, VRN2});
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator("/proc/self/status"), (TypeCreator{0, 0}));

    testsupport::TempDir dir;
    std::string mountPoint = dir.mkdir("ramfs");
    // Declared after dir, so it is destroyed before the folder it is mounted on.
    testsupport::PrivateMount ramfs("ramfs", mountPoint);
    // Where the mount is not possible the rest is skipped, but the checks on /proc have run by
    // then.
    if (!ramfs.mounted())
        GTEST_SKIP() << "no ramfs here: " << ramfs.error();
    std::string file = dir.write("ramfs/file", "x");
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(file), (TypeCreator{0, 0}));
    FileTypeCreatorUtils::setFileTypeAndCreator(file, TypeCreator{TEXT, VRN2});
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(file), (TypeCreator{0, 0}));
}
