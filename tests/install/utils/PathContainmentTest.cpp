/*
 * Checks PathContainment against a real directory tree whose links lead inward, outward, to
 * themselves and to nothing. Each test gets a fresh fixture with a `dest` folder, adds files and
 * links beneath it, and then asks whether paths lie inside once both sides are resolved.
 */
#include "install/utils/PathContainment.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using install::utils::PathContainment;

class PathContainmentTest : public testing::Test {
protected:
    // Must stay declared before `folder`, whose initializer calls it: members are initialized in
    // the order of their declaration.
    testsupport::TempDir temp;
    std::string folder = temp.mkdir("dest");

    // The target is stored as given, so a relative one is resolved from the link's own folder;
    // only the name is placed under `temp`.
    void link(const std::string& target, const std::string& name) {
        ASSERT_EQ(::symlink(target.c_str(), (temp / name).c_str()), 0);
    }
};

TEST_F(PathContainmentTest, APathLiesInsideWhenItsRealPathIsTheFolderOrBeneathIt) {
    temp.write("dest/sub/file", "x");
    // Begins with the same text as `dest`, so a prefix comparison that ignored the separator would
    // count it as inside.
    temp.write("dest-sibling/file", "x");
    temp.write("outside/file", "x");
    link(temp / "dest/sub", "dest/inner-link");
    link(temp / "outside", "dest/outer-link");
    link("..", "dest/sub/up-and-back");
    link(temp / "dest", "folder-link");

    EXPECT_TRUE(PathContainment::liesInside(folder, folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/sub/file", folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/inner-link/file", folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/sub/up-and-back/sub", folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/sub/../sub/file", folder));
    // The folder may itself be reached through a link: both sides are compared as real paths.
    EXPECT_TRUE(PathContainment::liesInside(temp / "folder-link/sub", folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/sub", temp / "folder-link"));

    EXPECT_FALSE(PathContainment::liesInside(folder + "/outer-link", folder));
    EXPECT_FALSE(PathContainment::liesInside(folder + "/outer-link/file", folder));
    EXPECT_FALSE(PathContainment::liesInside(temp / "dest-sibling/file", folder));
    EXPECT_FALSE(PathContainment::liesInside(folder + "/..", folder));
    EXPECT_TRUE(PathContainment::liesInside(folder + "/sub/file", "/"));
}

TEST_F(PathContainmentTest, APathThatDoesNotResolveLiesNowhere) {
    link(temp / "dest/missing", "dest/dangling");
    // The link names itself, so resolving it can never reach a file.
    link("loop", "dest/loop");

    EXPECT_FALSE(PathContainment::liesInside(folder + "/not-there", folder));
    EXPECT_FALSE(PathContainment::liesInside(folder + "/dangling", folder));
    EXPECT_FALSE(PathContainment::liesInside(folder + "/loop", folder));
    EXPECT_FALSE(PathContainment::liesInside(folder, temp / "no-such-folder"));
    EXPECT_EQ(PathContainment::realPath(folder + "/dangling"), std::nullopt);
    // The explicit length keeps the NUL and the four bytes after it; read as a C string, the path
    // would end at "bad".
    EXPECT_EQ(PathContainment::realPath(std::string("bad\0path", 8)), std::nullopt);
}

} // namespace
