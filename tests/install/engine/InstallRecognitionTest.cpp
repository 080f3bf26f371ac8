#include "install/engine/InstallRecognition.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

using install::engine::InstallRecognition;
using install::engine::InstallState;

namespace {

enum class Tag { File, Folder, DanglingLink, Missing };

// An installation-like folder: its "tags" folder holds one entry per element of `tags`, in
// TAG_FILES order; `tagsFolder` false leaves "tags" out altogether.
std::string makeFolder(const testsupport::TempDir& dir, const std::string& name, const std::vector<Tag>& tags,
                       bool patch = false, bool tagsFolder = true) {
    std::string folder = dir.mkdir(name);
    if (tagsFolder)
        dir.mkdir(name + "/tags");
    for (std::size_t i = 0; i < tags.size(); ++i) {
        std::string tag = name + "/tags/" + InstallRecognition::TAG_FILES[i];
        if (tags[i] == Tag::File)
            dir.write(tag, "");
        else if (tags[i] == Tag::Folder)
            dir.mkdir(tag);
        else if (tags[i] == Tag::DanglingLink && ::symlink("nowhere", (dir / tag).c_str()) != 0)
            throw std::runtime_error("cannot make a link in the fixture");
    }
    if (patch)
        dir.mkdir(name + "/plugins/Patch 1.2");
    return folder;
}

const std::vector<Tag> ALL(5, Tag::File);
const std::vector<Tag> FOUR = {Tag::File, Tag::File, Tag::Missing, Tag::File, Tag::File};

} // namespace

TEST(InstallRecognition, ClassifiesFoldersByTheirTagFiles) {
    testsupport::TempDir dir;
    using S = InstallState;
    struct Case {
        std::string what;
        std::string path;
        InstallState partial, strict;
    };
    const std::vector<Case> cases = {
        {"all five", makeFolder(dir, "all", ALL), S::Full, S::Full},
        {"all five and the patch", makeFolder(dir, "patched", ALL, true), S::Full, S::Full},
        {"tag files that are folders",
         makeFolder(dir, "folders", {Tag::Folder, Tag::File, Tag::Folder, Tag::File, Tag::Folder}), S::Full,
         S::Full},
        {"four of five", makeFolder(dir, "four", FOUR), S::Partial, S::NotAnInstall},
        {"one", makeFolder(dir, "one", {Tag::Missing, Tag::Missing, Tag::Missing, Tag::Missing, Tag::File}),
         S::Partial, S::NotAnInstall},
        {"a dangling link does not count",
         makeFolder(dir, "dangling", {Tag::File, Tag::File, Tag::File, Tag::File, Tag::DanglingLink}),
         S::Partial, S::NotAnInstall},
        {"only the patch", makeFolder(dir, "patch", {}, true, false), S::Partial, S::NotAnInstall},
        {"empty tags folder", makeFolder(dir, "emptytags", {}), S::NotAnInstall, S::NotAnInstall},
        {"empty folder", dir.mkdir("empty"), S::NotAnInstall, S::NotAnInstall},
        {"missing", dir / "missing", S::NotAnInstall, S::NotAnInstall},
        {"regular file beside a full tags folder", dir.write("all/file", "x"), S::NotAnInstall,
         S::NotAnInstall},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstallRecognition::classifyInstall(c.path, true), c.partial) << c.what;
        EXPECT_EQ(InstallRecognition::classifyInstall(c.path, false), c.strict) << c.what;
        EXPECT_EQ(InstallRecognition::isFullInstall(c.path), c.strict == S::Full) << c.what;
    }
}

TEST(InstallRecognition, LinksAreFollowed) {
    testsupport::TempDir dir;
    std::string real = makeFolder(dir, "real", ALL);
    ASSERT_EQ(::symlink(real.c_str(), (dir / "link").c_str()), 0);
    makeFolder(dir, "linkedtags", {}, false, false);
    ASSERT_EQ(::symlink((real + "/tags").c_str(), (dir / "linkedtags/tags").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);

    EXPECT_TRUE(InstallRecognition::isFullInstall(dir / "link"));
    EXPECT_TRUE(InstallRecognition::isFullInstall(dir / "linkedtags"));
    EXPECT_EQ(InstallRecognition::classifyInstall(dir / "dangling", true), InstallState::NotAnInstall);
}

TEST(InstallRecognition, HasAllTagFilesLooksDirectlyInTheFolder) {
    testsupport::TempDir dir;
    makeFolder(dir, "install", ALL);
    makeFolder(dir, "four", FOUR);
    EXPECT_TRUE(InstallRecognition::hasAllTagFiles(dir / "install/tags"));
    EXPECT_TRUE(InstallRecognition::hasAllTagFiles(dir / "install/tags/"));
    EXPECT_FALSE(InstallRecognition::hasAllTagFiles(dir / "install")) << "the tag files lie one level down";
    EXPECT_FALSE(InstallRecognition::hasAllTagFiles(dir / "four/tags"));
    EXPECT_FALSE(InstallRecognition::hasAllTagFiles(dir / "missing"));
}
