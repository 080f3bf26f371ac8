// payloadbuilder as the build and the benchmarks run it: from a real folder, from a description and
// as a synthetic tree, and what it does with faulty input.

#include "support/ChildRun.h"
#include "ZipListing.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::runChild;
using toolstest::ZipEntry;

const std::string BUILDER = std::string(VORN_BINARY_DIR) + "/tools/payloadbuilder";

// Entries with the same name collapse into the last one, so the map's size counts distinct names.
// Looking up a missing name with at() throws, which fails the test.
std::map<std::string, ZipEntry> byName(const std::vector<ZipEntry>& entries) {
    std::map<std::string, ZipEntry> map;
    for (const auto& entry : entries)
        map[entry.name] = entry;
    return map;
}

class PayloadBuilderTest : public testing::Test {
protected:
    // Builds `input` into a payload, decodes it and answers the zip's path.
    std::string build(const std::vector<std::string>& args) {
        // The payload path must be the last argument, because that is the file decoded afterwards.
        // The checks do not stop the test: after a failed build the path is still answered, and
        // listZip then throws if there is no readable zip.
        std::vector<std::string> command{BUILDER};
        command.insert(command.end(), args.begin(), args.end());
        const auto built = runChild(command);
        EXPECT_EQ(built.status, 0) << built.output;
        // The counter goes up before use, so a test's first build is always "decoded1.zip"; two
        // tests open it by that name.
        const std::string zip = temp_ / ("decoded" + std::to_string(++builds_) + ".zip");
        const auto decoded = toolstest::decodePayload(args.back(), zip);
        EXPECT_EQ(decoded.status, 0) << decoded.output;
        return zip;
    }

    // Each call uses the same file name, so a description has to be built before the next one is
    // written.
    std::string writeDescription(const std::string& text) { return temp_.write("game.payload", text); }

    TempDir temp_;
    int builds_ = 0;
};

TEST_F(PayloadBuilderTest, FolderBecomesAZipOfItsContentsWithModesAndLinks) {
    // The source has a temporary folder of its own, so the payload and the decoded zip do not land
    // inside the tree being packed.
    const TempDir source;
    source.write("Game Folder/Read Me.txt", "read me\n");
    source.write("Game Folder/data/level 1.map", std::string(5000, 'x'));
    const std::string tool = source.write("Game Folder/bin/tool", "#!/bin/sh\n");
    fs::permissions(tool, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    source.mkdir("Game Folder/empty");
    // The target is stored as relative text and resolved from "Game Folder", where the link lies.
    // The same text is expected back after extraction.
    fs::create_symlink("data/level 1.map", source / "Game Folder/latest.map");
    const std::string payload = temp_ / "folder.zip.7z";

    const auto entries = byName(toolstest::listZip(build({source.path(), payload})));

    // Four folders (the top one, data, bin and empty), three files and one link. An extra entry,
    // such as one under __MACOSX, would break the count.
    ASSERT_EQ(entries.size(), 8U);
    EXPECT_TRUE(S_ISDIR(entries.at("Game Folder/").unixMode));
    EXPECT_TRUE(S_ISDIR(entries.at("Game Folder/empty/").unixMode));
    EXPECT_EQ(entries.at("Game Folder/data/level 1.map").size, 5000U);
    // The mask drops the file type bits. The permissions set above add up to 0700 + 0040 + 0004 =
    // 0744.
    EXPECT_EQ(entries.at("Game Folder/bin/tool").unixMode & 0777, 0744U);
    EXPECT_TRUE(S_ISLNK(entries.at("Game Folder/latest.map").unixMode));

    const std::string out = temp_.mkdir("out");
    ASSERT_EQ(runChild({"/usr/bin/unzip", "-qq", temp_ / "decoded1.zip", "-d", out}).status, 0);
    EXPECT_EQ(readFile(out + "/Game Folder/Read Me.txt"), "read me\n");
    EXPECT_EQ(fs::read_symlink(out + "/Game Folder/latest.map"), "data/level 1.map");
}

// One description uses each directive once or more, and the checks then go from the listed sizes
// and modes to the extracted contents.
TEST_F(PayloadBuilderTest, DescriptionGivesEveryKindOfEntryAtItsStatedSize) {
    temp_.write("notes.txt", "copied as it is\n");
    const std::string description = writeDescription(R"(# a small game
seed 42
file "App.app/Contents/MacOS/App" binary 20K exec
file "sounds/Hit.wav" audio 3000
series maps "Map {nn}.map" 3 map 1K-2K
series units "{name}.spr" 4 image 512
literal "App.app/Contents/PkgInfo" "APPLVRN2"
plist "App.app/Contents/Info.plist" App com.example.app 1.8.0
copy "Docs/Notes.txt" notes.txt
link "App.app/Current" Contents
folder "saves/"
finderinfo "Docs/Notes.txt" TEXT ttxt
)");
    const std::string payload = temp_ / "small.zip.7z";
    const auto entries = byName(toolstest::listZip(build({description, payload})));

    // K means 1024 bytes, so 20K is 20480, while a number without a suffix such as 3000 is taken
    // as plain bytes.
    EXPECT_EQ(entries.at("App.app/Contents/MacOS/App").size, 20480U);
    EXPECT_EQ(entries.at("App.app/Contents/MacOS/App").unixMode & 0777, 0755U);
    EXPECT_EQ(entries.at("sounds/Hit.wav").size, 3000U);
    EXPECT_EQ(entries.at("App.app/Contents/PkgInfo").size, 8U);
    EXPECT_EQ(entries.at("Docs/Notes.txt").size, 16U);
    EXPECT_TRUE(entries.count("saves/"));
    // {nn} counts from 1 and is padded to two digits, so three maps end at "Map 03.map".
    EXPECT_TRUE(entries.count("maps/Map 01.map") && entries.count("maps/Map 03.map"));
    EXPECT_FALSE(entries.count("maps/Map 04.map"));
    // {name} leaves the choice of names to the builder, so the sprites are counted by their folder
    // instead of being looked up.
    const auto units = std::count_if(entries.begin(), entries.end(),
                                     [](const auto& entry) { return entry.first.rfind("units/", 0) == 0; });
    EXPECT_EQ(units, 5) << "the folder and four sprites";
    EXPECT_EQ(entries.at("__MACOSX/Docs/._Notes.txt").size, 82U);

    const std::string out = temp_.mkdir("out");
    ASSERT_EQ(runChild({"/usr/bin/unzip", "-qq", temp_ / "decoded1.zip", "-d", out}).status, 0);
    const std::string wave = readFile(out + "/sounds/Hit.wav");
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    const std::string plist = readFile(out + "/App.app/Contents/Info.plist");
    EXPECT_NE(plist.find("<string>com.example.app</string>"), std::string::npos);
    const std::string finderInfo = readFile(out + "/__MACOSX/Docs/._Notes.txt");
    // The length has to be given because the literal starts with a zero byte; without it the
    // string would be empty and the comparison would fail.
    EXPECT_EQ(finderInfo.substr(0, 4), std::string("\x00\x05\x16\x07", 4)) << "AppleDouble magic";
    EXPECT_NE(finderInfo.find("TEXTttxt"), std::string::npos);
}

// The first two builds differ only in the payload's name, so equal bytes also show that neither
// the output path nor the time of the build gets into the file.
TEST_F(PayloadBuilderTest, SameDescriptionGivesTheSameBytesAndAnotherSeedOthers) {
    const std::string body = "file \"a/b.txt\" text 30K\nseries c \"{name}.map\" 5 map 2K-8K\n";
    const std::string first = temp_ / "first.zip.7z", second = temp_ / "second.zip.7z";
    const std::string reseeded = temp_ / "reseeded.zip.7z";
    build({writeDescription("seed 1\n" + body), first});
    build({writeDescription("seed 1\n" + body), second});
    build({writeDescription("seed 2\n" + body), reseeded});
    EXPECT_EQ(readFile(first), readFile(second));
    EXPECT_NE(readFile(first), readFile(reseeded));
}

TEST_F(PayloadBuilderTest, SyntheticTreeHasTheFilesAndBytesAskedFor) {
    const std::string payload = temp_ / "synthetic.zip.7z";
    // The arguments after --synthetic are the number of files and the total size in MiB, here 3 *
    // 1048576 = 3145728 bytes.
    const auto entries = toolstest::listZip(build({"--level", "1", "--synthetic", "150", "3", payload}));
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    for (const auto& entry : entries) {
        // Folder entries and everything under __MACOSX are left out, so the totals cover only the
        // files that were asked for.
        if (entry.name.rfind("__MACOSX", 0) == 0 || entry.name.back() == '/')
            continue;
        ++files;
        bytes += entry.size;
    }
    EXPECT_EQ(files, 150U);
    EXPECT_EQ(bytes, 3U * 1048576U);
    // Three slashes mean at least three levels of folders, as in "a/b/c/file"; a folder entry
    // "a/b/c/" counts too.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const ZipEntry& entry) {
        return std::count(entry.name.begin(), entry.name.end(), '/') >= 3;
    })) << "files lie in nested folders";
}

// A faulty directive and a piece of the message it must cause. The piece is searched for in the
// output, so the rest of the wording may change.
struct FaultCase {
    const char* line;
    const char* message;
};

TEST_F(PayloadBuilderTest, FaultyDescriptionNamesItsLineAndLeavesNoPayload) {
    // The last two rows depend on the "b.txt" that every description declares on its second line:
    // one declares it again, the other uses it as a folder.
    const FaultCase cases[] = {
        {"file a.txt text", "takes 3 to 4 words"},
        {"file a.txt poetry 1K", "unknown content kind"},
        {"file a.txt text lots", "not a size"},
        {"file ../outside.txt text 1K", "\"..\""},
        {"file /etc/passwd text 1K", "must be relative"},
        {"series maps \"Map.map\" 3 map 1K", "needs {n} or {name}"},
        {"finderinfo a.txt TEXTT ttxt", "four characters"},
        {"copy a.txt missing-file", "cannot read"},
        {"file \"unterminated text 1K", "unterminated quotes"},
        {"bake a.txt", "unknown directive"},
        {"file \"b.txt\" text 10K", "given twice"},
        {"file \"b.txt/c.txt\" text 10K", "inside the file"},
    };
    for (const auto& fault : cases) {
        const std::string description =
            writeDescription("# first line\nfile \"b.txt\" text 1K\n" + std::string(fault.line) + "\n");
        const std::string payload = temp_ / "faulty.zip.7z";
        const auto result = runChild({BUILDER, description, payload});
        // Faulty content ends with status 1, whereas a wrong command line ends with 2, as the next
        // test shows.
        EXPECT_EQ(result.status, 1) << fault.line;
        EXPECT_NE(result.output.find(description + ":3: "), std::string::npos)
            << fault.line << ": " << result.output;
        EXPECT_NE(result.output.find(fault.message), std::string::npos)
            << fault.line << ": " << result.output;
        // Neither the payload nor a file under either ".partial" name may remain. All rows share
        // one payload path, so a leftover would fail the rows after it as well.
        EXPECT_FALSE(fs::exists(payload)) << fault.line;
        EXPECT_FALSE(fs::exists(payload + ".partial")) << fault.line;
        EXPECT_FALSE(fs::exists(payload + ".partial.zip")) << fault.line;
    }
}

TEST_F(PayloadBuilderTest, EmptyDescriptionAndWrongArgumentsAreRefused) {
    const std::string payload = temp_ / "none.zip.7z";
    // A description of comments alone is valid line by line, so the refusal concerns the whole and
    // has status 1.
    const auto empty = runChild({BUILDER, writeDescription("# nothing\n"), payload});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.output.find("nothing to pack"), std::string::npos) << empty.output;
    EXPECT_FALSE(fs::exists(payload));

    // The first element spells out its type because the loop cannot deduce one from bare braces;
    // the others convert to it. The rows are no arguments, one path only, a level of 12, and
    // --synthetic without one of its two numbers.
    for (const std::vector<std::string>& args : {std::vector<std::string>{BUILDER},
                                                 {BUILDER, "only-one"},
                                                 {BUILDER, "--level", "12", "a", "b"},
                                                 {BUILDER, "--synthetic", "10", payload}}) {
        const auto result = runChild(args);
        // The rows have 1, 2, 5 and 4 elements, so the printed size tells which one failed.
        EXPECT_EQ(result.status, 2) << args.size();
        EXPECT_NE(result.output.find("usage:"), std::string::npos) << result.output;
    }
}

} // namespace
