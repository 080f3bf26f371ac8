#include "install/utils/Statfs.h"

#include "support/PrivateMount.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstring>
#include <vector>

using install::utils::FSInfo;
using install::utils::Statfs;

TEST(Statfs, NewRecordHoldsFalseAndZeros) {
    FSInfo info;
    EXPECT_FALSE(info.isReadOnly());
    EXPECT_EQ(info.getAvailableCapacity(), 0);
    EXPECT_EQ(info.getTotalCapacity(), 0);
}

TEST(Statfs, MissingPathGivesNone) {
    testsupport::TempDir dir;
    EXPECT_EQ(Statfs::statfs(dir / "missing"), std::nullopt);
    EXPECT_EQ(Statfs::statfs(dir / "missing/below"), std::nullopt);
    EXPECT_EQ(Statfs::statfs(std::string("/tmp\0x", 6)), std::nullopt);
}

TEST(Statfs, WritableFolderMatchesTheSystemsFigures) {
    testsupport::TempDir dir;
    auto info = Statfs::statfs(dir.path());
    ASSERT_TRUE(info.has_value());
    EXPECT_FALSE(info->isReadOnly());
    struct statvfs fs;
    ASSERT_EQ(::statvfs(dir.path().c_str(), &fs), 0);
    EXPECT_EQ(info->getTotalCapacity(), static_cast<std::int64_t>(fs.f_blocks * fs.f_frsize / 1024));
    EXPECT_GT(info->getTotalCapacity(), 0);
    EXPECT_LE(info->getAvailableCapacity(), info->getTotalCapacity());
}

TEST(Statfs, FolderOfAReadOnlyVolumeIsReadOnly) {
    testsupport::TempDir dir;
    std::string mountPoint = dir.mkdir("volume");
    testsupport::PrivateMount volume("tmpfs", mountPoint, MS_RDONLY, "size=1m");
    if (!volume.mounted())
        GTEST_SKIP() << "cannot mount a read-only volume here: " << volume.error();
    auto info = Statfs::statfs(mountPoint);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->isReadOnly());
    EXPECT_EQ(info->getTotalCapacity(), 1024);
}

TEST(Statfs, CapacitiesAre64BitProductsRoundedDown) {
    struct Case {
        const char* what;
        std::uint64_t blocks, available, fragment, block;
        std::int64_t total, free;
        bool readOnly;
    };
    const std::vector<Case> cases = {
        {"2 TB of 4096-byte blocks", 536870912, 268435456, 4096, 4096, 2147483648LL, 1073741824LL, false},
        {"16 TB, block count beyond 32 bits", 4294967296ULL, 1, 4096, 4096, 17179869184LL, 4, true},
        {"rounded down", 3, 1, 512, 512, 1, 0, false},
        {"fragment size counts, not the transfer size", 1000, 10, 1024, 1048576, 1000, 10, false},
        {"no fragment size: the block size", 1000, 10, 0, 2048, 2000, 20, true},
    };
    for (const Case& c : cases) {
        struct statvfs fs;
        std::memset(&fs, 0, sizeof fs);
        fs.f_blocks = c.blocks;
        fs.f_bavail = c.available;
        fs.f_bfree = c.blocks;
        fs.f_frsize = c.fragment;
        fs.f_bsize = c.block;
        fs.f_flag = c.readOnly ? ST_RDONLY | ST_NOSUID : ST_NOSUID;
        FSInfo info = Statfs::fromStatvfs(fs);
        EXPECT_EQ(info.getTotalCapacity(), c.total) << c.what;
        EXPECT_EQ(info.getAvailableCapacity(), c.free) << c.what;
        EXPECT_EQ(info.isReadOnly(), c.readOnly) << c.what;
    }
}
