/*
 * Checks two answers worked out from paths: where the installer lies, given its executable, and
 * which volume a folder belongs to. The first is tried with a table of paths that need not exist.
 * The second runs against a volumes folder built in a temporary directory and put in force by a
 * scoped object. A folder below it is named by the next path component; any other belongs to the
 * startup volume, whose name is that of the entry linking to the root, or "Unknown" without one.
 * The scoped object's flag selects the Linux way, which takes the root file system's label when no
 * entry links to the root.
 */
#include "install/utils/InstallerPaths.h"

#include "install/utils/ExecutablePath.h"
#include "support/CaptureStderr.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include "platform/volumes/RootVolumeLabel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

using install::utils::InstallerPaths;

namespace {

// Takes the target first, as symlink does. The target need not exist.
void link(const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

// A volumes folder with a mounted volume "Data" and the startup volume "Macintosh HD".
class VolumesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        volumes = dir.mkdir("Volumes");
        dir.mkdir("Volumes/Data/Games");
        link("/", volumes + "/Macintosh HD");
        // A link that does not lead to the root: a search content with any link could answer this
        // name, depending on directory order.
        link("/tmp", volumes + "/Elsewhere");
    }

    // Google Test makes a new fixture object for each test, so a test may add or remove entries
    // without disturbing the others.
    testsupport::TempDir dir;
    std::string volumes;
};

} // namespace

TEST(InstallerPaths, InstallerLocationIsTheBundleOrTheBundleAroundItsResources) {
    // Taking the file name, MacOS and Contents off the path leaves the bundle. If that lies in a
    // folder inside another bundle's Resources, the outer bundle is the answer: from
    // Outer.app/Contents/Resources/Extras/Setup.app the way up passes Extras, Resources and
    // Contents to Outer.app. For "/Contents/MacOS/Setup" only the root would be left, which is no
    // bundle.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"/Applications/Setup.app/Contents/MacOS/Setup", "/Applications/Setup.app"},
        {"/Volumes/Disc/Outer.app/Contents/Resources/Extras/Setup.app/Contents/MacOS/Setup",
         "/Volumes/Disc/Outer.app"},
        // Directly in the Resources folder, the parent's parent is Contents: the bundle itself.
        {"/Volumes/Disc/Outer.app/Contents/Resources/Setup.app/Contents/MacOS/Setup",
         "/Volumes/Disc/Outer.app/Contents/Resources/Setup.app"},
        {"/Outer.app/Contents/Resources/Extras/Setup.app/Contents/MacOS/Setup", "/Outer.app"},
        // Compared as text, case-sensitive.
        {"/Disc/Outer.APP/Contents/Resources/Extras/Setup.app/Contents/MacOS/Setup",
         "/Disc/Outer.APP/Contents/Resources/Extras/Setup.app"},
        {"/Disc/Outer.app/Contents/resources/Extras/Setup.app/Contents/MacOS/Setup",
         "/Disc/Outer.app/Contents/resources/Extras/Setup.app"},
        {"/Setup.app/Contents/MacOS/Setup", "/Setup.app"},
        {"/opt/vorn//Setup.app/Contents/MacOS/Setup", "/opt/vorn/Setup.app"},
        // Not three folders deep inside a bundle.
        {"/Contents/MacOS/Setup", std::nullopt},
        {"/MacOS/Setup", std::nullopt},
        {"Setup", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(InstallerPaths::installerLocationOf(executable), expected) << executable;
}

TEST(InstallerPaths, InstallerLocationReadsTheRunningExecutablesPath) {
    // The path is shared by the whole process, so it is put back for later tests. An EXPECT that
    // fails does not end the body, so the restoring line is still reached.
    std::string saved = install::utils::getExecutablePath();
    install::utils::setExecutablePath("/Applications/Vorn II Installer.app/Contents/MacOS/Vorn II Installer");
    EXPECT_EQ(InstallerPaths::installerLocation(),
              std::optional<std::string>("/Applications/Vorn II Installer.app"));
    install::utils::setExecutablePath(saved);
}

TEST_F(VolumesFixture, NamesTheMountedVolumeOrElseTheStartupVolume) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    // "Other Disc" does not exist, so its name can come from the path text alone. The volumes
    // folder itself has no component behind it and counts as the startup volume, and "VolumesX"
    // shows that a shared beginning is not enough: a slash must follow.
    const std::pair<std::string, std::string> cases[] = {
        {volumes + "/Data/Games", "Data"},
        {volumes + "/Data", "Data"},
        {volumes + "/Other Disc/a/b", "Other Disc"},
        {"/Applications", "Macintosh HD"},
        {"/", "Macintosh HD"},
        {volumes, "Macintosh HD"},
        {"/Users/someone/Volumes/Data", "Macintosh HD"},
        {dir / "Users/someone/Volumes/Data", "Macintosh HD"},
        // Only the volumes folder itself counts, compared exactly.
        {dir / "volumes/Data", "Macintosh HD"},
        {volumes + "X/Data", "Macintosh HD"},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(InstallerPaths::volumeName(folder), expected) << folder;
}

TEST_F(VolumesFixture, WithoutAnEntryLinkingToTheRootTheStartupVolumeIsUnknown) {
    // Removes the link and not what it leads to, as std::filesystem::remove does not follow links.
    std::filesystem::remove(volumes + "/Macintosh HD");
    {
        // The inner blocks end one scoped setting before the next begins.
        testsupport::ScopedVolumesFolder scoped(volumes, false);
        testsupport::CaptureStderr capture;
        EXPECT_EQ(InstallerPaths::volumeName("/Applications"), "Unknown");
        EXPECT_EQ(InstallerPaths::volumeName(volumes + "/Data/Games"), "Data");
        EXPECT_EQ(capture.text(), "") << "nothing to report";
    }
    {
        // Linux keeps no entry for its startup volume: the listing names the root file system.
        testsupport::ScopedVolumesFolder scoped(volumes, true);
        EXPECT_EQ(InstallerPaths::volumeName("/Applications"), platform::volumes::RootVolumeLabel::name());
    }
}

TEST_F(VolumesFixture, AVolumesFolderThatCannotBeListedGivesUnknownQuietly) {
    testsupport::ScopedVolumesFolder scoped(dir / "missing", false);
    testsupport::CaptureStderr capture;
    EXPECT_EQ(InstallerPaths::volumeName("/Applications"), "Unknown");
    EXPECT_EQ(capture.text(), "");
}

TEST_F(VolumesFixture, TheFirstRootLinkInDirectoryOrderWins) {
    link("/", volumes + "/Second Root");
    std::string first;
    // Directory order is up to the file system and need not follow names or age, so the expected
    // name is found by walking the folder. This relies on a second walk over the unchanged folder
    // giving the same order.
    for (const auto& entry : std::filesystem::directory_iterator(volumes)) {
        std::string name = entry.path().filename().string();
        if (name == "Macintosh HD" || name == "Second Root") {
            first = name;
            break;
        }
    }
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    EXPECT_EQ(InstallerPaths::volumeName("/"), first);
}
