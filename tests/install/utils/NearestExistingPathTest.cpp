/*
 * Pins which path NearestExistingPath::of answers when the asked one is partly or wholly missing,
 * first for absolute paths in a temporary folder, then for relative ones after a change of working
 * folder.
 */
#include "install/utils/NearestExistingPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

using install::utils::NearestExistingPath;

TEST(NearestExistingPathTest, ThePathItselfOrTheFirstParentThatExists) {
    testsupport::TempDir temp;
    temp.write("a/file", "x");
    ASSERT_EQ(::symlink((temp / "gone").c_str(), (temp / "a/dangling").c_str()), 0);

    EXPECT_EQ(NearestExistingPath::of(temp / "a/file"), temp / "a/file");
    EXPECT_EQ(NearestExistingPath::of(temp / "a/b/c/d"), temp / "a");
    EXPECT_EQ(NearestExistingPath::of(temp / "a/b/"), temp / "a");
    // A link whose target is missing does not exist; its folder does.
    EXPECT_EQ(NearestExistingPath::of(temp / "a/dangling/x"), temp / "a");
    EXPECT_EQ(NearestExistingPath::of("/no-such-folder-here/x"), "/");
}

TEST(NearestExistingPathTest, ARelativePathEndsAtTheWorkingFolder) {
    testsupport::TempDir temp;
    temp.write("a/file", "x");
    // With a null buffer, glibc's getcwd allocates the text itself, hence the free at the end. The
    // working folder belongs to the whole process, so later tests would run in the temporary one
    // if it were not put back.
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);

    EXPECT_EQ(NearestExistingPath::of("a/missing/deeper"), "a");
    EXPECT_EQ(NearestExistingPath::of("missing"), ".");
    EXPECT_EQ(NearestExistingPath::of(""), ".");

    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
}

} // namespace
