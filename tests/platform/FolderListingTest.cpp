#include "platform/fs/FolderListing.h"

#include "support/AsNobody.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::fs::FolderListing;

namespace {

// The folder's names in the order the system lists them.
std::vector<std::string> listingOrder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    return names;
}

} // namespace

TEST(FolderListing, NamesEveryKindOfEntryInDirectoryOrderWithoutTheDotEntries) {
    testsupport::TempDir dir;
    const std::string folder = dir.mkdir("folder");
    dir.write("folder/file", "");
    dir.mkdir("folder/sub");
    ASSERT_EQ(::symlink("/no/such/target", (dir / "folder/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "folder/fifo").c_str(), 0600), 0);
    // Names are bytes: neither a line break nor a byte that is no UTF-8 changes them.
    dir.write("folder/two\nlines", "");
    dir.write("folder/latin-\xE9", "");
    dir.write("folder/...", "");

    std::vector<std::string> names = FolderListing::names(folder);
    EXPECT_EQ(names, listingOrder(folder));
    EXPECT_EQ(names.size(), 7u);
    EXPECT_TRUE(FolderListing::names(dir.mkdir("empty")).empty());
}

TEST(FolderListing, WhatCannotBeListedHasNoNames) {
    testsupport::TempDir dir;
    const std::string file = dir.write("file", "content");
    ASSERT_EQ(::symlink("file", (dir / "link-to-file").c_str()), 0);
    for (const std::string& path : {dir / "missing", file, dir / "link-to-file", std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(FolderListing::names(path).empty());
    }
}

TEST(FolderListing, AFolderItsUserMayNotReadHasNoNames) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to list as another user";
    testsupport::TempDir dir;
    const std::string closed = dir.mkdir("closed");
    dir.write("closed/secret", "");
    ASSERT_EQ(::chmod(closed.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(FolderListing::names(closed), std::vector<std::string>{"secret"});
    EXPECT_TRUE(testsupport::asNobody([&] { return FolderListing::names(closed).empty(); }));
}
