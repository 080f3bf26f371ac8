/*
 * Checks how VolumesFolder chooses its folder, lists the entries, adds the startup volume and
 * finds the volume name in a path. Most tests fill a temporary folder and point VolumesFolder at
 * it through a ScopedVolumesFolder. That setting is shared by the static calls, so the scoped
 * object has to be alive while they run. The default search is tested without it, on empty
 * filesystems mounted over the real places.
 */
#include "platform/volumes/VolumesFolder.h"

#include "platform/volumes/RootVolumeLabel.h"
#include "support/PrivateMount.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using platform::volumes::RootVolumeLabel;
using platform::volumes::VolumeEntry;
using platform::volumes::VolumesFolder;

namespace {

// ASSERT_EQ needs a function returning void, and it leaves only this helper: after a failed
// symlink the calling test is marked failed but runs on.
void link(const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}

// The folder's names in the order the system lists them.
std::vector<std::string> listingOrder(const std::string& folder) {
    // The order is whatever the filesystem gives, not sorted, so the expected names are read from
    // the same folder instead of being written out.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    return names;
}

std::vector<std::string> namesOf(const std::vector<VolumeEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

// The added entry is presented as a link to the root, with path / instead of a path inside the
// volumes folder.
void expectStartupVolume(const VolumeEntry& entry) {
    EXPECT_EQ(entry.name, RootVolumeLabel::name());
    EXPECT_EQ(entry.path, "/");
    EXPECT_TRUE(entry.isLink);
    EXPECT_EQ(entry.linkTarget, std::optional<std::string>("/"));
}

} // namespace

TEST(VolumesFolder, OverridePointsTheFolderAtAFixtureUntilCleared) {
    // Read before the override is set, to compare with the path once the override has gone.
    std::string system = VolumesFolder::path();
    testsupport::TempDir dir;
    {
        // Trailing slashes are expected to be dropped: /tmp/x// would be reported as /tmp/x.
        testsupport::ScopedVolumesFolder volumes(dir.path() + "//");
        EXPECT_EQ(VolumesFolder::path(), dir.path());
    }
    EXPECT_EQ(VolumesFolder::path(), system);
    struct stat st;
    if (::stat("/Volumes", &st) == 0 && S_ISDIR(st.st_mode)) {
        EXPECT_EQ(system, "/Volumes");
    }
}

TEST(VolumesFolder, WithoutVolumesFolderTheUsersMediaFolderIsUsed) {
    struct stat st;
    if (::stat("/Volumes", &st) == 0)
        GTEST_SKIP() << "this machine has /Volumes, which comes first";
    // Fresh /media and /run, seen only by this process, so the machine's own are not touched.
    testsupport::PrivateMount media("tmpfs", "/media");
    if (!media.mounted())
        GTEST_SKIP() << "cannot mount over /media here: " << media.error();
    testsupport::PrivateMount run("tmpfs", "/run");
    if (!run.mounted())
        GTEST_SKIP() << "cannot mount over /run here: " << run.error();
    std::string user = ::getpwuid(::getuid())->pw_name;

    // The steps build on each other, and path() must look at the disk anew for each. With neither
    // folder it falls back to /Volumes, then finds the one under /media, and finally prefers
    // /run/media although the other still exists.
    EXPECT_EQ(VolumesFolder::path(), "/Volumes") << "no folder at all: nothing to list";
    ASSERT_EQ(::mkdir(("/media/" + user).c_str(), 0755), 0);
    EXPECT_EQ(VolumesFolder::path(), "/media/" + user);
    // mkdir makes one level at a time, and the fresh /run is empty, so the parent comes first.
    ASSERT_EQ(::mkdir("/run/media", 0755), 0);
    ASSERT_EQ(::mkdir(("/run/media/" + user).c_str(), 0755), 0);
    EXPECT_EQ(VolumesFolder::path(), "/run/media/" + user);
}

TEST(VolumesFolder, EntriesFollowTheListingAndTellLinksApart) {
    testsupport::TempDir dir;
    dir.mkdir("Data");
    dir.write("notes", "not a volume, still an entry");
    link("/", dir / "Macintosh HD");
    // The target need not exist: linkTarget is expected to hold the link's text, not a resolved
    // path.
    link("/mnt/elsewhere", dir / "Gone");
    testsupport::ScopedVolumesFolder volumes(dir.path());

    auto entries = VolumesFolder::entries();
    // Equal lists show both that the order is kept and that nothing was appended.
    EXPECT_EQ(namesOf(entries), listingOrder(dir.path())) << "no startup volume added: one links to /";
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.path, dir / entry.name);
        bool link = entry.name == "Macintosh HD" || entry.name == "Gone";
        EXPECT_EQ(entry.isLink, link) << entry.name;
        if (entry.name == "Macintosh HD") {
            EXPECT_EQ(entry.linkTarget, std::optional<std::string>("/"));
        } else if (entry.name == "Gone") {
            EXPECT_EQ(entry.linkTarget, std::optional<std::string>("/mnt/elsewhere"));
        } else {
            EXPECT_EQ(entry.linkTarget, std::nullopt) << entry.name;
        }
    }
}

TEST(VolumesFolder, StartupVolumeIsAddedLastUnlessAnEntryLinksToExactlyRoot) {
    testsupport::TempDir dir;
    dir.mkdir("Data");
    link("//", dir / "Almost");
    link("/.", dir / "Nearly");
    testsupport::ScopedVolumesFolder volumes(dir.path());

    auto entries = VolumesFolder::entries();
    // Data, Almost and Nearly plus the added startup volume make four. The targets // and /. lead
    // to the root as well, but their text is not exactly /, so neither link stands in for it.
    ASSERT_EQ(entries.size(), 4u);
    expectStartupVolume(entries.back());
}

TEST(VolumesFolder, FolderThatCannotBeListedHoldsOnlyTheStartupVolume) {
    testsupport::TempDir dir;
    // Two ways for listing to fail: a path that does not exist, and a regular file. Both must give
    // the single added entry and no error.
    for (const std::string& folder : {dir / "missing", dir.write("file", "x")}) {
        testsupport::ScopedVolumesFolder volumes(folder);
        auto entries = VolumesFolder::entries();
        ASSERT_EQ(entries.size(), 1u) << folder;
        expectStartupVolume(entries[0]);
    }
}

TEST(VolumesFolder, StartupVolumeCanBeLeftOutForAFixture) {
    testsupport::TempDir dir;
    dir.mkdir("Data");
    // The false turns off the added startup volume, which leaves exactly what the folder holds.
    testsupport::ScopedVolumesFolder volumes(dir.path(), false);
    EXPECT_EQ(namesOf(VolumesFolder::entries()), std::vector<std::string>{"Data"});
}

TEST(VolumesFolder, VolumeNameWithinTheFolder) {
    testsupport::TempDir dir;
    std::string folder = dir.mkdir("Volumes");
    testsupport::ScopedVolumesFolder volumes(folder);
    struct Case {
        std::string path;
        std::optional<std::string> name;
    };
    // Only the volumes folder itself exists, so names must come from the text of the path. The
    // first component below the folder counts, however deep the path goes. The refused paths
    // include one that continues the folder's name without a slash, as in VolumesData, one that
    // differs only in case, and one where the folder appears further along instead of at the
    // start.
    const std::vector<Case> cases = {
        {folder + "/Data/Games", "Data"},
        {folder + "/Data", "Data"},
        {folder + "/Vorn II/a/b/c", "Vorn II"},
        {folder, std::nullopt},
        {folder + "/", std::nullopt},
        {folder + "Data", std::nullopt},
        {dir / "volumes/Data", std::nullopt},
        {"/Applications", std::nullopt},
        {"/", std::nullopt},
        {"/Users/someone" + folder + "/Data", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VolumesFolder::volumeNameWithin(c.path), c.name) << c.path;
}
