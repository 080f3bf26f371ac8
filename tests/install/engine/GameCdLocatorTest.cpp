/*
 * Builds small disc folders in temporary directories and checks how GameCdLocator recognises and
 * picks one of them. A folder counts as a CD only with the full set of tag files inside its "tags"
 * folder, and makeDisc lays out whole or short discs to show it. ScopedVolumesFolder stands a
 * temporary folder in for the system's volumes, so the searching tests set it up before they make
 * a locator. They cover the order of preference, a folder given by the caller, a search without
 * result and a result kept after the disc has changed.
 */
#include "install/engine/GameCdLocator.h"

#include "install/engine/InstallRecognition.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using install::engine::GameCdLocator;
using install::engine::InstallRecognition;

namespace {

// A disc folder whose "tags" folder holds `count` of the tag files (all by default).
std::string makeDisc(const testsupport::TempDir& dir, const std::string& name, std::size_t count = 5) {
    std::string folder = dir.mkdir(name);
    dir.mkdir(name + "/tags");
    // Takes the first `count` names of TAG_FILES, so `count` must not exceed that list's size.
    // With 0 the disc still gets its empty "tags" folder.
    for (std::size_t i = 0; i < count; ++i)
        dir.write(name + "/tags/" + InstallRecognition::TAG_FILES[i], "tag");
    return folder;
}

} // namespace

TEST(GameCdLocator, IsGameCdWantsTheTagFilesInTheTagsFolder) {
    testsupport::TempDir dir;
    std::string disc = makeDisc(dir, "disc");
    std::string flat = dir.mkdir("flat");
    for (const auto& name : InstallRecognition::TAG_FILES)
        dir.write("flat/" + name, "tag");
    std::string four = makeDisc(dir, "four", 4);

    EXPECT_TRUE(GameCdLocator::isGameCd(disc));
    EXPECT_FALSE(GameCdLocator::isGameCd(flat));
    EXPECT_FALSE(GameCdLocator::isGameCd(four));
    EXPECT_FALSE(GameCdLocator::isGameCd(dir / "missing"));
}

TEST(GameCdLocator, KnownVolumeNameIsFoundFirst) {
    // Several other discs around it, so the listing order cannot decide.
    for (const char* other : {"0 first", "A Disc", "vorn ii", "Vorn2 copy", "zzz last"}) {
        testsupport::TempDir volumes;
        makeDisc(volumes, other);
        makeDisc(volumes, "Vorn II");
        makeDisc(volumes, "Vorn2 Gloamreaver - Linux");
        testsupport::ScopedVolumesFolder seam(volumes.path());

        GameCdLocator locator;
        EXPECT_TRUE(locator.isFound());
        EXPECT_EQ(locator.cdRoot(), volumes / "Vorn II") << other;
    }
}

TEST(GameCdLocator, EarlierNamesWinOverLaterOnes) {
    testsupport::TempDir volumes;
    // The condition compares before it decrements, so with three names `i` would run 2, 1 and
    // stop. Index 0 is left for the short disc below, and index 1 becomes the best whole one.
    for (std::size_t i = GameCdLocator::CD_VOLUME_NAMES.size(); i-- > 1;)
        makeDisc(volumes, GameCdLocator::CD_VOLUME_NAMES[i]);
    makeDisc(volumes, GameCdLocator::CD_VOLUME_NAMES[0], 4); // not a CD: one tag file short
    testsupport::ScopedVolumesFolder seam(volumes.path());
    EXPECT_EQ(GameCdLocator().cdRoot(), volumes / GameCdLocator::CD_VOLUME_NAMES[1]);
}

TEST(GameCdLocator, AnyVolumeHoldingTheTagFilesIsFound) {
    testsupport::TempDir volumes;
    makeDisc(volumes, "Backup", 3);
    makeDisc(volumes, "Burned Copy");
    testsupport::ScopedVolumesFolder seam(volumes.path());
    EXPECT_EQ(GameCdLocator().cdRoot(), volumes / "Burned Copy");

    testsupport::TempDir elsewhere;
    // Here the disc lies outside the volumes folder and is reached only through a symbolic link,
    // so a locator that resolved links would answer with a path under `elsewhere`.
    std::string disc = makeDisc(elsewhere, "image");
    testsupport::TempDir linked;
    ASSERT_EQ(::symlink(disc.c_str(), (linked / "Mounted Image").c_str()), 0);
    testsupport::ScopedVolumesFolder linkSeam(linked.path());
    EXPECT_EQ(GameCdLocator().cdRoot(), linked / "Mounted Image") << "the entry, not its target";
}

TEST(GameCdLocator, GivenFolderIsTakenOnlyWhenItIsACd) {
    testsupport::TempDir volumes;
    makeDisc(volumes, GameCdLocator::CD_VOLUME_NAMES[2]);
    testsupport::ScopedVolumesFolder seam(volumes.path());
    testsupport::TempDir elsewhere;
    std::string chosen = makeDisc(elsewhere, "chosen");
    std::string notACd = makeDisc(elsewhere, "not a cd", 2);

    EXPECT_EQ(GameCdLocator(chosen).cdRoot(), chosen) << "nothing searched: the volume is not looked at";
    // A given folder that is short of tag files, or does not exist, does not end the search: the
    // locator falls back to the volumes.
    EXPECT_EQ(GameCdLocator(notACd).cdRoot(), volumes / GameCdLocator::CD_VOLUME_NAMES[2]);
    EXPECT_EQ(GameCdLocator(elsewhere / "missing").cdRoot(), volumes / GameCdLocator::CD_VOLUME_NAMES[2]);
    EXPECT_EQ(GameCdLocator(std::nullopt).cdRoot(), volumes / GameCdLocator::CD_VOLUME_NAMES[2]);
}

TEST(GameCdLocator, NothingFoundLeavesCdRootNone) {
    testsupport::TempDir volumes;
    makeDisc(volumes, "Vorn II", 4);
    makeDisc(volumes, "Other", 0);
    testsupport::TempDir flat;
    for (const auto& name : InstallRecognition::TAG_FILES)
        flat.write("Flat/" + name, "tag");
    for (const std::string& folder : {volumes.path(), flat.path(), volumes / "missing"}) {
        testsupport::ScopedVolumesFolder seam(folder, false);
        GameCdLocator locator;
        EXPECT_FALSE(locator.isFound()) << folder;
        EXPECT_EQ(locator.cdRoot(), std::nullopt) << folder;
    }
}

TEST(GameCdLocator, FoundCdIsKeptAfterItIsEjected) {
    testsupport::TempDir volumes;
    std::string disc = makeDisc(volumes, "Vorn II");
    testsupport::ScopedVolumesFolder seam(volumes.path());
    GameCdLocator locator;
    ASSERT_EQ(locator.cdRoot(), disc);
    // Losing one tag file is enough to make the folder fail isGameCd, as the last line confirms.
    // The locator has already given its answer and must repeat it without testing the folder
    // again.
    ASSERT_EQ(::unlink((disc + "/tags/" + InstallRecognition::TAG_FILES[0]).c_str()), 0);
    EXPECT_EQ(locator.cdRoot(), disc);
    EXPECT_FALSE(GameCdLocator::isGameCd(*locator.cdRoot()));
}
