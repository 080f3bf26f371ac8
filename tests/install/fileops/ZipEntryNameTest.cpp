/*
 * Pins down which entry names are refused as unsafe and how a name is split into path components.
 */
#include "install/fileops/ZipEntryName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using install::fileops::ZipEntryName;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(ZipEntryNameTest, NamesThatLeadOutOfTheFolderOrNameNothingAreUnsafe) {
    // One ".." component is enough, even where the path stays inside the folder, as "ok/../x"
    // does; so is a backslash, as in "a\b".
    for (const char* name : {"/etc/passwd", "\\etc\\passwd", "..", "../x", "a/../../x", "a/..",
                             "a\\..\\..\\x", "ok/../x", "a//../b", "a\\b", "dir\\", "", "/"})
        EXPECT_TRUE(ZipEntryName::isUnsafeName(name)) << name;
    // Dots matter only as a whole component: "..a" and "..." are ordinary names.
    for (const char* name : {"a", "a/b/", "..a", "a..", "a/...", "a/..b/c", "./a", "__MACOSX/._a", "a//b"})
        EXPECT_FALSE(ZipEntryName::isUnsafeName(name)) << name;
}

TEST(ZipEntryNameTest, ComponentsLeaveOutEmptyOnesAndDots) {
    EXPECT_THAT(ZipEntryName::components("a/b/c"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(ZipEntryName::components("./a//b/./c/"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(ZipEntryName::components("dir/"), ElementsAre("dir"));
    EXPECT_THAT(ZipEntryName::components("..a/.b"), ElementsAre("..a", ".b"));
    // Only "." and an empty part, so callers cannot count on a first component.
    EXPECT_THAT(ZipEntryName::components("./"), IsEmpty());
}

} // namespace
