#include "install/utils/ResourceLoader.h"

#include "install/utils/ResourceFixture.h"
#include "support/RunInChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>

using install::utils::PayloadArchive;
using install::utils::ResourceEntry;
using install::utils::ResourceLoader;
using install::utils::SoundResource;
using testsupport::ChildOutcome;
using testsupport::runInChild;
using testsupport::TempDir;

namespace {

std::string writeTool(const TempDir& dir, const std::string& script) {
    std::string tool = dir.write("tool", "#!/bin/sh\n" + script + "\n");
    ::chmod(tool.c_str(), 0755);
    return tool;
}

// Loading that must end the process: its status and error output.
ChildOutcome loadInChild(const ResourceLoader& loader, const std::string& name) {
    return runInChild([&] { loader.load(name); });
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

} // namespace

TEST(ResourceLoaderTest, UserNameIsTheFirstLineAsPrinted) {
    struct Case {
        const char* script;
        std::string name;
    };
    const Case cases[] = {
        {"printf 'alice\\n'", "alice"},
        {"printf 'alice'", "alice"},
        {"printf 'alice\\r\\n'", "alice\r"},
        {"printf ' bob \\n'", " bob "},
        {"printf 'carol\\ndave\\n'", "carol"},
        {"printf '\\nerin\\n'", ""},
        {"printf 'frank\\n'; echo complaint >&2; exit 3", "frank"},
        {"printf 'gr\\303\\251ta\\n'", "gr\xc3\xa9ta"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ResourceLoader loader(dir.path(), writeTool(dir, c.script));
        ResourceEntry entry = loader.load("whoami");
        ASSERT_TRUE(std::holds_alternative<std::string>(entry.value())) << c.script;
        EXPECT_EQ(std::get<std::string>(entry.value()), c.name) << c.script;
    }
}

TEST(ResourceLoaderTest, UserNameToolThatPrintsNothingOrCannotRunIsFatal) {
    TempDir dir;
    const std::string message = "Error: Property 'username' could not be detected!\n";
    for (std::string tool : {writeTool(dir, "exit 0"), dir / "no-such-tool"}) {
        ChildOutcome outcome = loadInChild(ResourceLoader(dir.path(), tool), "whoami");
        EXPECT_EQ(outcome.exitStatus, 255) << tool;
        // The cause comes first and names the tool.
        EXPECT_TRUE(endsWith(outcome.errorOutput, message)) << outcome.errorOutput;
        EXPECT_NE(outcome.errorOutput.find(tool), std::string::npos) << outcome.errorOutput;
        EXPECT_GT(outcome.errorOutput.size(), message.size());
    }
}

TEST(ResourceLoaderTest, NativeServicesAreTheOnesBuiltIn) {
    TempDir dir;
    ResourceEntry entry = ResourceLoader(dir.path()).load("libvorninst.so");
    EXPECT_EQ(std::get<std::string>(entry.value()), "vorninst");

    std::string asked;
    ResourceLoader recording(dir.path(), ResourceLoader::USER_NAME_TOOL,
                             [&](const std::string& name) { asked = name; });
    recording.load("libvorninst.so");
    EXPECT_EQ(asked, "vorninst");
}

TEST(ResourceLoaderTest, NativeServicesThatCannotBeInitialisedAreFatal) {
    TempDir dir;
    ResourceLoader failing(dir.path(), ResourceLoader::USER_NAME_TOOL,
                           [](const std::string&) { throw std::runtime_error("initialiser refused"); });
    struct Case {
        const ResourceLoader& loader;
        std::string name;
        std::string cause;
    };
    ResourceLoader real(dir.path());
    for (const Case& c :
         {Case{failing, "libvorninst.so", "initialiser refused"}, Case{real, "libother.so", "\"other\""}}) {
        ChildOutcome outcome = loadInChild(c.loader, c.name);
        EXPECT_EQ(outcome.exitStatus, 255) << c.name;
        EXPECT_TRUE(endsWith(outcome.errorOutput, "Error: Library '" + c.name + "' could not be loaded!\n"))
            << outcome.errorOutput;
        EXPECT_NE(outcome.errorOutput.find(c.cause), std::string::npos) << outcome.errorOutput;
    }
}

TEST(ResourceLoaderTest, FileKindFollowsTheNameEndingCaseSensitively) {
    TempDir dir;
    std::string folder = dir.mkdir("Resources");
    testsupport::writeImage(folder + "/picture.png", QSize(7, 3), "PNG");
    // The content decides how an image is decoded, whatever its name says.
    testsupport::writeImage(folder + "/photo.png", QSize(4, 9), "JPEG");
    // Payloads and sounds are only checked for existence and readability: empty files will do.
    dir.write("Resources/empty.zip.7z", "");
    dir.write("Resources/empty.aif", "");
    ResourceLoader loader(folder);

    EXPECT_EQ(std::get<QImage>(loader.load("picture.png").value()).size(), QSize(7, 3));
    EXPECT_EQ(std::get<QImage>(loader.load("photo.png").value()).size(), QSize(4, 9));
    EXPECT_EQ(std::get<PayloadArchive>(loader.load("empty.zip.7z").value()).file(), folder + "/empty.zip.7z");
    EXPECT_EQ(std::get<SoundResource>(loader.load("empty.aif").value()).file(), folder + "/empty.aif");

    for (std::string name : {"readme.txt", "PICTURE.PNG", "sound.aiff", "archive.7Z", "picture.jpeg"}) {
        dir.write("Resources/" + name, "x");
        ChildOutcome outcome = loadInChild(loader, name);
        EXPECT_EQ(outcome.exitStatus, 255) << name;
        EXPECT_EQ(outcome.errorOutput, "Error: Resource '" + name + "' is of unknown type!\n");
    }
    // Existence is checked before the kind.
    ChildOutcome missing = loadInChild(loader, "absent.txt");
    EXPECT_EQ(missing.errorOutput, "Error: Resource 'absent.txt' not found!\n");
}

TEST(ResourceLoaderTest, ImagesThatDoNotDecodeAreFatal) {
    TempDir dir;
    std::string folder = dir.mkdir("Resources");
    testsupport::writeImage(folder + "/whole.png", QSize(40, 40), "PNG");
    std::string whole = testsupport::readFile(folder + "/whole.png");
    dir.write("Resources/cut.png", whole.substr(0, whole.size() / 2));
    dir.write("Resources/text.jpg", "plain text, no picture");
    dir.write("Resources/empty.png", "");
    dir.mkdir("Resources/folder.jpg");
    for (std::string name : {"cut.png", "text.jpg", "empty.png", "folder.jpg"}) {
        ChildOutcome outcome = loadInChild(ResourceLoader(folder), name);
        std::string message = "Error: Resource '" + name + "' could not be read!\n";
        EXPECT_EQ(outcome.exitStatus, 255) << name;
        EXPECT_TRUE(endsWith(outcome.errorOutput, message)) << outcome.errorOutput;
        EXPECT_NE(outcome.errorOutput.find("Cannot decode image " + folder + "/" + name), std::string::npos)
            << outcome.errorOutput;
    }
}
