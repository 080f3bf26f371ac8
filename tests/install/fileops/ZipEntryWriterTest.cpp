#include "install/fileops/ZipEntryWriter.h"

#include "install/engine/ZipFixtures.h"
#include "install/fileops/InodeIdentity.h"
#include "install/fileops/MadeInodes.h"
#include "install/fileops/MadeLink.h"
#include "install/fileops/ZipArchive.h"
#include "support/AsNobody.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

using install::fileops::InodeIdentity;
using install::fileops::MadeInodes;
using install::fileops::MadeLink;
using install::fileops::ZipArchive;
using install::fileops::ZipEntry;
using install::fileops::ZipEntryWriter;

InodeIdentity identityOf(const std::string& path) {
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    InodeIdentity identity = InodeIdentity::of(fd);
    ::close(fd);
    return identity;
}

// The writer reads through its own handle on the archive; had the file been replaced since the
// entry was described, the entry at that index would be another with the same name.
TEST(ZipEntryWriterTest, AnEntryThatDiffersInTheWritersHandleIsNotWritten) {
    testsupport::TempDir temp;
    testsupport::writeZipWithLibzip(temp / "described.zip", {{"name", "described content"}});
    testsupport::writeZipWithLibzip(temp / "read.zip", {{"name", "other content"}});
    testsupport::writeBytes(temp / "name", "old");
    int code = 0;
    ZipArchive::Handle described = ZipArchive::open(temp / "described.zip", code);
    ZipArchive::Handle read = ZipArchive::reopen(temp / "read.zip", code);
    ASSERT_TRUE(described && read);
    int folder = ::open(temp.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    ZipEntryWriter writer(read.get(), 022);
    try {
        writer.write(ZipEntry::read(described.get(), 0), folder, "name");
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the archive changed while it was extracted");
    }
    ::close(folder);

    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(temp.path()))
        left.push_back(item.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"described.zip", "read.zip"}));
}

// Owner and mode are given, in a folder others may change, only to what the writer put there: the
// files and links it wrote, never whatever stood at their names before.
TEST(ZipEntryWriterTest, WhatItPutsInPlaceIsKnownAsMadeAndWhatStoodThereIsNot) {
    testsupport::TempDir temp;
    testsupport::writeZipWithLibzip(
        temp / "payload.zip",
        {{"file", "new content"}, {"link", "file", testsupport::ZipEntryFixture::Link}});
    // What stood there, kept alive by a second name so that its number is not given to the new ones.
    testsupport::writeBytes(temp / "kept", "old content");
    ASSERT_EQ(::link((temp / "kept").c_str(), (temp / "file").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere", (temp / "link").c_str()), 0);
    const InodeIdentity oldLink = identityOf(temp / "link");
    int code = 0;
    ZipArchive::Handle archive = ZipArchive::open(temp / "payload.zip", code);
    ASSERT_TRUE(archive);
    int folder = ::open(temp.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    ZipEntryWriter writer(archive.get(), 022);
    writer.write(ZipEntry::read(archive.get(), 0), folder, "file");
    writer.write(ZipEntry::read(archive.get(), 1), folder, "link");
    ::close(folder);

    EXPECT_EQ(testsupport::readFile(temp / "kept"), "old content");
    EXPECT_TRUE(MadeInodes::knows(identityOf(temp / "file")));
    EXPECT_TRUE(MadeInodes::knows(identityOf(temp / "link")));
    EXPECT_FALSE(MadeInodes::knows(identityOf(temp / "kept")));
    EXPECT_FALSE(MadeInodes::knows(oldLink));
}

// A link cannot be opened as symlinkat makes it: what is found at its name a moment later counts as
// the writer's only when it can be nothing else.
TEST(ZipEntryWriterTest, OnlyTheLinkJustMadeIsTakenForIt) {
    testsupport::TempDir temp;
    const std::string rootsFile = temp.write("root's file", "root's");
    const std::string rootsLink = temp / "root's link";
    ASSERT_EQ(::symlink("target", rootsLink.c_str()), 0);
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> make;
        bool taken;
    };
    const Case cases[] = {
        {"the link as it was made",
         [](const std::string& at) { ASSERT_EQ(::symlink("target", at.c_str()), 0); }, true},
        {"a link to another target",
         [](const std::string& at) { ASSERT_EQ(::symlink("targets", at.c_str()), 0); }, false},
        {"a second name of root's link, of the same target",
         [&](const std::string& at) {
             ASSERT_EQ(::linkat(AT_FDCWD, rootsLink.c_str(), AT_FDCWD, at.c_str(), 0), 0);
         },
         false},
        {"a second name of root's file",
         [&](const std::string& at) { ASSERT_EQ(::link(rootsFile.c_str(), at.c_str()), 0); }, false},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
        {"another user's link of the same target",
         [](const std::string& at) {
             ASSERT_EQ(::symlink("target", at.c_str()), 0);
             ASSERT_EQ(::lchown(at.c_str(), testsupport::nobodyUid(), testsupport::nobodyGid()), 0);
         },
         false},
        {"nothing", [](const std::string&) {}, false},
    };
    int folder = ::open(temp.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    for (const Case& c : cases) {
        if (!testsupport::runningAsRoot() && std::string(c.what).starts_with("another user"))
            continue;
        SCOPED_TRACE(c.what);
        const std::string name = std::string(".made ") + c.what;
        c.make(temp / name);
        const std::optional<InodeIdentity> taken = MadeLink::identify(folder, name, "target");
        EXPECT_EQ(taken.has_value(), c.taken);
        if (taken) {
            EXPECT_TRUE(taken->sameAs(identityOf(temp / name)));
        }
    }
    ::close(folder);
}

} // namespace
