/*
 * Builds a chain of 100 nested folders on disk, entering each one in FolderLevels as soon as it is
 * made, and then checks what the walk does on its way back up. SetUp builds the chain, leaveTo
 * climbs to a level whose descriptor is no longer kept, and reach must open that level again from
 * above. One test counts the descriptors of the process and compares inodes; the other changes the
 * first folder of the chain and expects the walk to give up.
 */
#include "install/fileops/FolderLevels.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using install::fileops::FolderLevels;
using platform::fs::Descriptor;

namespace {

constexpr std::size_t DEPTH = 100; // well past the descriptors kept

std::size_t openDescriptors() {
    std::size_t count = 0;
    // The iterator has a descriptor of its own open while it counts. It is in every count alike,
    // so two counts can be compared without correcting for it.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

Descriptor openFolder(int parent, const std::string& name) {
    return Descriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

struct stat statOf(int fd) {
    struct stat status {};
    EXPECT_EQ(::fstat(fd, &status), 0);
    return status;
}

// A chain "top/d/d/.../d", entered level by level as a removal enters it.
class FolderLevelsTest : public testing::Test {
protected:
    void SetUp() override { enterChainUnder(dir.path()); }

    void enterChainUnder(const std::string& topPath) {
        Descriptor top(::open(topPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(top);
        const struct stat status = statOf(top.get());
        // Counted while `top` is already open, so the top's descriptor is part of `before`.
        before = openDescriptors();
        levels.emplace(std::move(top), status);
        for (std::size_t i = 0; i < DEPTH; ++i) {
            std::string lost;
            const int here = levels->reach(lost);
            ASSERT_GE(here, 0);
            ASSERT_EQ(::mkdirat(here, "d", 0755), 0);
            Descriptor child = openFolder(here, "d");
            ASSERT_TRUE(child);
            const struct stat childStatus = statOf(child.get());
            levels->enter("d", std::move(child), childStatus);
        }
    }

    // Back up to `depth`, where no descriptor is kept any more.
    void leaveTo(std::size_t depth) {
        // Depth counts the folders below the top: 100 after the build, 1 at "top/d", 0 at the top
        // itself.
        while (levels->depth() > depth)
            levels->leave();
    }

    testsupport::TempDir dir;
    std::size_t before = 0;
    std::optional<FolderLevels> levels;
};

} // namespace

TEST_F(FolderLevelsTest, HoldsTheTopAndTheDeepestFewDescriptorsAndReopensTheRest) {
    EXPECT_LE(openDescriptors(), before + 1 + FolderLevels::HELD);
    const std::string first = dir / "d";
    leaveTo(1);
    std::string lost;
    const int fd = levels->reach(lost);
    ASSERT_GE(fd, 0);
    // The temporary Descriptor lives until its initializer is done, so fstat still finds it open.
    const struct stat reached = statOf(fd),
                      expected = statOf(Descriptor(::open(first.c_str(), O_PATH)).get());
    EXPECT_EQ(reached.st_ino, expected.st_ino);
    EXPECT_LE(openDescriptors(), before + 1 + FolderLevels::HELD);
}

// Someone else may rename the folders of a tree that is being removed: a level is opened again only
// as the very folder that was entered, and never through a link, or given up.
TEST_F(FolderLevelsTest, AFolderReopenedIsTheOneEnteredAndNeverReachedThroughALink) {
    struct Case {
        const char* what;
        void (*replace)(const std::string& first, const std::string& moved);
    };
    const Case cases[] = {
        {"another folder under its name",
         [](const std::string& first, const std::string& moved) {
             ASSERT_EQ(::rename(first.c_str(), moved.c_str()), 0);
             ASSERT_EQ(::mkdir(first.c_str(), 0755), 0);
         }},
        {"a link to it, moved elsewhere",
         [](const std::string& first, const std::string& moved) {
             ASSERT_EQ(::rename(first.c_str(), moved.c_str()), 0);
             ASSERT_EQ(::symlink(moved.c_str(), first.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string top = dir.mkdir(c.what);
        levels.reset();
        // An ASSERT in a helper returns from the helper alone; this wrapper ends the test too.
        ASSERT_NO_FATAL_FAILURE(enterChainUnder(top));
        leaveTo(10);
        // At depth 10 the way back down starts at the top with "d", the name just replaced. The
        // new folder opens but has another inode; the link leads to the right inode but may not be
        // followed.
        c.replace(top + "/d", top + "/moved");

        std::string lost;
        EXPECT_EQ(levels->reach(lost), -1);
        EXPECT_EQ(lost, "d");
        EXPECT_EQ(levels->depth(), 0u) << "the walk leaves what it cannot reach again";
    }
}
