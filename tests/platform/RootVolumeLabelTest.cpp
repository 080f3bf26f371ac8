/*
 * Exercises label decoding on literal strings, then the lookup by device number in a temporary
 * folder of links, then the fallback name. The last two depend on the machine and skip where it
 * has no block device or already keeps labels.
 */
#include "platform/volumes/RootVolumeLabel.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using platform::volumes::RootVolumeLabel;

namespace {
// Some block device of this machine, or none.
std::optional<std::string> anyBlockDevice() {
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty iteration rather than an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator("/dev", error)) {
        struct stat st;
        if (::stat(item.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode))
            return item.path().string();
    }
    return std::nullopt;
}
} // namespace

TEST(RootVolumeLabel, DecodesUdevEscapes) {
    struct Case {
        std::string linkName, label;
    };
    // An escape that is cut short, is not hexadecimal or yields a zero byte stays as written; a
    // decoded slash becomes a colon.
    const std::vector<Case> cases = {
        {"plain", "plain"},       {"Vorn\\x20II", "Vorn II"}, {"A\\x2fB", "A:B"},       {"\\x41\\x42", "AB"},
        {"odd\\xZZ", "odd\\xZZ"}, {"cut\\x2", "cut\\x2"},     {"nul\\x00", "nul\\x00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RootVolumeLabel::decode(c.linkName), c.label) << c.linkName;
}

TEST(RootVolumeLabel, FindsTheLabelLinkOfTheDevice) {
    auto device = anyBlockDevice();
    if (!device)
        GTEST_SKIP() << "no block device on this machine";
    struct stat st;
    ASSERT_EQ(::stat(device->c_str(), &st), 0);

    testsupport::TempDir dir;
    // A character device and a missing target must both be passed over without ending the search.
    ASSERT_EQ(::symlink("/dev/null", (dir / "Not\\x20a\\x20disk").c_str()), 0);
    ASSERT_EQ(::symlink("/no/such/device", (dir / "Dangling").c_str()), 0);
    ASSERT_EQ(::symlink(device->c_str(), (dir / "Game\\x20Disk").c_str()), 0);

    EXPECT_EQ(RootVolumeLabel::find(dir.path(), st.st_rdev), std::optional<std::string>("Game Disk"));
    EXPECT_EQ(RootVolumeLabel::find(dir.path(), st.st_rdev + 1), std::nullopt);
    EXPECT_EQ(RootVolumeLabel::find(dir / "missing", st.st_rdev), std::nullopt);
}

TEST(RootVolumeLabel, StartupVolumeWithoutALabelIsLinux) {
    if (std::filesystem::exists(RootVolumeLabel::BY_LABEL_FOLDER))
        GTEST_SKIP() << "this machine keeps labels; the fallback is not reached";
    EXPECT_EQ(RootVolumeLabel::name(), "Linux");
}
