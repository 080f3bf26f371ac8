/*
 * Builds small archives in a temporary folder, runs ZipExtractor::extract on them and compares the
 * answer, the text on standard error and usually the whole resulting tree with what is expected.
 * The fixture holds a destination and a sibling folder outside it, and treeOf turns either into a
 * map of descriptions, so that a stray file, a wrong mode or a write through a link shows as a
 * difference. Archives may be altered between writing and extracting, by libzip or byte by byte.
 * Parameterised suites run one test body over tables of modes, obstacles, damage and names.
 */
#include "install/fileops/ZipExtractor.h"

#include "install/engine/ZipFixtures.h"
#include "platform/fs/PrintableName.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>

namespace {

using install::fileops::ZipExtractor;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::ZipEntryFixture;

// Every entry under a folder, relative to it, with what it is: "folder MODE", "file MODE CONTENT" or
// "link TARGET". Links are described, never followed.
std::map<std::string, std::string> treeOf(const std::string& folder) {
    // The map sorts by path, so two trees compare equal whatever order the file system lists them
    // in, and pathsOf gives sorted names.
    std::map<std::string, std::string> tree;
    // By default this iterator does not descend into links to folders, so a link to the outside
    // folder is one entry and the contents behind it stay out of the tree.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st;
        // lstat describes the link itself; stat would describe its target, and would fail for a
        // dangling link.
        if (::lstat(item.path().c_str(), &st) != 0)
            throw std::runtime_error("cannot look at " + item.path().string());
        // The mask leaves at most four octal digits, which fit with the terminating zero. It keeps
        // the set-user-ID, set-group-ID and sticky bits, so a file that wrongly kept them would
        // read 7755 rather than 0755.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        std::string what;
        if (S_ISDIR(st.st_mode))
            what = std::string("folder ") + mode;
        else if (S_ISREG(st.st_mode))
            what = std::string("file ") + mode + " " + testsupport::readFile(item.path());
        else if (S_ISLNK(st.st_mode))
            what = "link " + std::filesystem::read_symlink(item.path()).string();
        else
            what = "other";
        // The folder is cut off as text, without resolving links: data/level1.map remains of
        // /t/install/data/level1.map when the folder is /t/install.
        tree[item.path().lexically_relative(folder).string()] = what;
    }
    return tree;
}

std::vector<std::string> pathsOf(const std::map<std::string, std::string>& tree) {
    std::vector<std::string> paths;
    for (const auto& [path, what] : tree)
        paths.push_back(path);
    return paths;
}

// Rewrites an archive with libzip after `change` has altered some of its entries, found by name.
void changeArchive(const std::string& path, const std::function<void(zip_t*)>& change) {
    int error = 0;
    // Without ZIP_CREATE a missing archive is an error instead of a new empty one.
    zip_t* archive = zip_open(path.c_str(), 0, &error);
    if (!archive)
        throw std::runtime_error("cannot reopen " + path);
    change(archive);
    // libzip writes the changes only on closing, so a failure here means that none took effect.
    // The handle stays valid after a failed close, which is why its error text can still be read.
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("zip_close failed: ") + zip_strerror(archive));
}

// With no flags the name must match exactly, case included, and a folder is found only with its
// trailing slash.
zip_uint64_t indexOf(zip_t* archive, const std::string& name) {
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0)
        throw std::runtime_error("no entry " + name);
    return static_cast<zip_uint64_t>(index);
}

// Replaces every occurrence of `from` by `to`, which is as long, so that names can be given bytes
// that no tool would write; the CRC covers only the data.
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again and the loop ends.
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// Flips one byte in the middle of the data an entry holds, found through its local header.
void damageData(const std::string& path, const std::string& name) {
    std::string bytes = testsupport::readFile(path);
    // ZIP stores numbers low byte first: the bytes 0x34 0x12 read as 0x1234.
    auto field = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    // The fixed part of a local header is 30 bytes long and the name follows it directly. The name
    // must not occur in the names or data of earlier entries, or the wrong place would be taken
    // for a header.
    std::size_t header = bytes.find(name) - 30; // the first copy of a name is in the local header
    // Offsets 18 and 20 hold the low and high half of the compressed size. An entry whose size is
    // recorded only after its data has zero here and ends in the exception below.
    std::size_t compressed = field(header + 18) | field(header + 20) << 16;
    // Offset 28 holds the length of the extra field, which lies between name and data. With a
    // 4-byte name and no extra field, the data starts 34 bytes after the header.
    std::size_t data = header + 30 + name.size() + field(header + 28);
    if (compressed == 0 || data + compressed > bytes.size())
        throw std::runtime_error("no data to damage in " + name);
    // XOR with a non-zero value is certain to change the byte. Of 51 stored bytes it alters the
    // one at offset 25, leaving all lengths as they were.
    bytes[data + compressed / 2] ^= 0x55;
    testsupport::writeBytes(path, bytes);
}

// Sets the umask for a scope and then puts back the previous one, which umask() returns. The umask
// belongs to the process, so threads started during the scope are subject to it too.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Members are initialised in the order they are declared: the umask must be in force before any
// folder is made, and temp must exist before the paths derived from it.
class ZipExtractorTest : public testing::Test {
protected:
    // Pins the modes the tests expect, whatever umask the test run was started with: 0666 becomes
    // 0644 and 0777 becomes 0755.
    ScopedUmask mask{022};
    testsupport::TempDir temp;
    std::string zip = temp / "payload.zip";
    std::string dest = temp.mkdir("install");
    // A sibling of the destination, so "../outside" reaches it from there. Both being in one
    // temporary folder also lets a hard link join them.
    std::string outside = temp.mkdir("outside");

    struct Outcome {
        bool answer;
        std::string errors;
    };

    Outcome extract(unsigned threads = 0) { return extractInto(dest, threads); }

    // The caller of ZipExtractor::extract opens and closes the destination's descriptor; the
    // folder's path is handed over beside it and is the one that appears in the expected messages.
    Outcome extractInto(const std::string& folder, unsigned threads) {
        // O_PATH gives a descriptor that serves as a starting point for relative paths but cannot
        // be read from, and O_DIRECTORY refuses anything that is not a folder.
        int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + folder);
        testsupport::CaptureStderr capture;
        bool answer = ZipExtractor::extract(zip, fd, folder, threads);
        ::close(fd);
        return {answer, capture.text()};
    }

    // Ends at the colon, because the reason that follows depends on the failure; tests therefore
    // compare it with StartsWith.
    std::string errorLine(const std::string& entry) const {
        return "Cannot extract \"" + platform::fs::PrintableName::of(entry) + "\" into " + dest + ": ";
    }
};

// The folders deep, deep/er and deep/er/still have no entries of their own, yet must appear. The
// __MACOSX entries must be missing from the tree without making the answer false or printing
// anything.
TEST_F(ZipExtractorTest, WritesFilesFoldersMissingFoldersAndLinksButNoMetadata) {
    std::string map(2000, 'm');
    testsupport::writeBytes(outside + "/victim", "victim");
    testsupport::writeZipWithLibzip(zip, {{"readme.txt", "read me"},
                                          {"data/", "", ZipEntryFixture::Folder},
                                          {"data/level1.map", map},
                                          {"deep/er/still/file", "deep"},
                                          {"empty", ""},
                                          {"__MACOSX/", "", ZipEntryFixture::Folder},
                                          {"__MACOSX/._readme.txt", "resource fork"},
                                          {"shortcut", "data/level1.map", ZipEntryFixture::Link},
                                          {"to victim", outside + "/victim", ZipEntryFixture::Link},
                                          {"to nowhere", outside + "/missing", ZipEntryFixture::Link}});

    Outcome outcome = extract();

    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.errors, "");
    // libzip's own defaults: files 0666 and folders 0777, less the umask.
    EXPECT_EQ(treeOf(dest), (std::map<std::string, std::string>{
                                {"data", "folder 0755"},
                                {"data/level1.map", "file 0644 " + map},
                                {"deep", "folder 0755"},
                                {"deep/er", "folder 0755"},
                                {"deep/er/still", "folder 0755"},
                                {"deep/er/still/file", "file 0644 deep"},
                                {"empty", "file 0644 "},
                                {"readme.txt", "file 0644 read me"},
                                {"shortcut", "link data/level1.map"},
                                {"to nowhere", "link " + outside + "/missing"},
                                {"to victim", "link " + outside + "/victim"},
                            }));
    // Making links to the outside must neither alter the victim nor create the missing target.
    EXPECT_EQ(treeOf(outside), (std::map<std::string, std::string>{{"victim", "file 0644 victim"}}));
}

struct ModeCase {
    const char* title;
    bool folder;
    zip_uint8_t system;
    zip_uint32_t mode; // the upper half of the external attributes
    const char* expected;
};

// GoogleTest finds this overload by the argument's type and prints the title in place of the raw
// bytes of the structure.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.title;
}

// Deriving from the plain fixture gives the parameterised tests the same folders, umask and
// extract helpers.
class ZipExtractorModeTest : public ZipExtractorTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ZipExtractorModeTest, ModesComeFromUnixAttributesLessTheUmask) {
    const ModeCase& c = GetParam();
    // The trailing slash is part of a folder's name in the archive, and indexOf needs it, while
    // treeOf reports the folder as "entry".
    std::string name = c.folder ? "entry/" : "entry";
    testsupport::writeZipWithLibzip(zip,
                                    {{name, "", c.folder ? ZipEntryFixture::Folder : ZipEntryFixture::File}});
    changeArchive(zip, [&](zip_t* archive) {
        // Unix tools keep the file type and permissions in the upper 16 bits of the attributes,
        // hence the shift. The system code tells a reader whether those bits mean anything.
        zip_file_set_external_attributes(archive, indexOf(archive, name), 0, c.system, c.mode << 16);
    });

    EXPECT_TRUE(extract().answer);
    EXPECT_EQ(treeOf(dest), (std::map<std::string, std::string>{{"entry", c.expected}}));
}

// The files are empty, so their descriptions end in a space. A mode of 0 counts as absent even
// when the system is Unix: it gives 0666 less 022, which is 0644, rather than an unreadable file
// with mode 0000.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipExtractorModeTest,
    testing::Values(ModeCase{"FileModeKept", false, ZIP_OPSYS_UNIX, S_IFREG | 0751, "file 0751 "},
                    ModeCase{"FileModeLessUmask", false, ZIP_OPSYS_UNIX, S_IFREG | 0666, "file 0644 "},
                    ModeCase{"SpecialBitsDropped", false, ZIP_OPSYS_UNIX, S_IFREG | 07755, "file 0755 "},
                    ModeCase{"FifoWrittenAsAFile", false, ZIP_OPSYS_UNIX, S_IFIFO | 0640, "file 0640 "},
                    ModeCase{"NoUnixAttributes", false, ZIP_OPSYS_DOS, 0, "file 0644 "},
                    ModeCase{"UnixWithoutMode", false, ZIP_OPSYS_UNIX, 0, "file 0644 "},
                    ModeCase{"FolderModeKept", true, ZIP_OPSYS_UNIX, S_IFDIR | 0750, "folder 0750"},
                    ModeCase{"FolderModeLessUmask", true, ZIP_OPSYS_UNIX, S_IFDIR | 0777, "folder 0755"},
                    ModeCase{"FolderWithoutUnixAttributes", true, ZIP_OPSYS_DOS, 0, "folder 0755"}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.title); });

TEST_F(ZipExtractorTest, ModificationTimesComeFromTheExtendedFieldElseFromTheDosTime) {
    // An odd second: the DOS time, kept to two seconds, cannot hold it; the UTC field Info-ZIP writes can.
    const std::time_t odd = 981173107;
    // An even second survives the DOS format, which stores seconds divided by two.
    const std::time_t even = 1000000000;
    std::string source = temp.mkdir("source");
    temp.write("source/extended", "e");
    // utimensat takes the access time first and the modification time second; the zip command then
    // records the latter.
    const struct timespec times[2] = {{odd, 0}, {odd, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (source + "/extended").c_str(), times, 0), 0);
    ASSERT_TRUE(testsupport::runZipCommand(source, {"-q", zip, "extended"}));
    testsupport::writeZipWithLibzip(temp / "dos.zip", {{"dos", "d"}});
    changeArchive(temp / "dos.zip", [&](zip_t* archive) { zip_file_set_mtime(archive, 0, even, 0); });

    ASSERT_TRUE(extract().answer);
    // extract() reads the member zip, so pointing it at the second archive is enough. Both
    // extractions go into the same destination, under different names.
    zip = temp / "dos.zip";
    ASSERT_TRUE(extract().answer);

    struct stat extended, dos;
    ASSERT_EQ(::stat((dest + "/extended").c_str(), &extended), 0);
    ASSERT_EQ(::stat((dest + "/dos").c_str(), &dos), 0);
    EXPECT_EQ(extended.st_mtime, odd);
    EXPECT_EQ(dos.st_mtime, even);
}

struct ReplaceCase {
    const char* title;
    ZipEntryFixture entry; // named "name"
    // A function rather than a path, because the table is built without a fixture; the folders are
    // known only once the test runs.
    std::function<void(const std::string& dest, const std::string& outside)> prepare;
    const char* expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.title;
}

class ZipExtractorReplaceTest : public ZipExtractorTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ZipExtractorReplaceTest, WhatStandsAtAnEntrysNameIsReplacedNeverWrittenThrough) {
    testsupport::writeBytes(outside + "/victim", "victim");
    GetParam().prepare(dest, outside);
    // Taken after prepare, which may itself add a second name outside, so that only changes made
    // by the extraction count as differences.
    auto outsideBefore = treeOf(outside);
    testsupport::writeZipWithLibzip(zip, {GetParam().entry});

    Outcome outcome = extract();

    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(treeOf(dest), (std::map<std::string, std::string>{{"name", GetParam().expected}}));
    EXPECT_EQ(treeOf(outside), outsideBefore);
}

// The target is stored as given and need not exist, which the dangling cases rely on.
void linkTo(const std::string& target, const std::string& link) {
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + link);
}

// An old file with a second name outside: writing into it rather than replacing it shows there.
void hardLinkedFile(const std::string& dest, const std::string& outside) {
    testsupport::writeBytes(dest + "/name", "old content");
    if (::link((dest + "/name").c_str(), (outside + "/second name").c_str()) != 0)
        throw std::runtime_error("cannot make the hard link");
}

const ZipEntryFixture newFile{"name", "new content"};
const ZipEntryFixture newLink{"name", "new target", ZipEntryFixture::Link};

// Each old item would betray a different shortcut. Opening a dangling link for creation would make
// "missing" outside, writing through the hard link would change "second name", and symlink() by
// itself fails where a name is already taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipExtractorReplaceTest,
    testing::Values(
        ReplaceCase{"FileOverOldFile", newFile, hardLinkedFile, "file 0644 new content"},
        ReplaceCase{"FileOverLinkToAFileOutside", newFile,
                    [](const std::string& d, const std::string& o) { linkTo(o + "/victim", d + "/name"); },
                    "file 0644 new content"},
        ReplaceCase{"FileOverDanglingLinkOutside", newFile,
                    [](const std::string& d, const std::string& o) { linkTo(o + "/missing", d + "/name"); },
                    "file 0644 new content"},
        ReplaceCase{"FileOverLinkToAFolderOutside", newFile,
                    [](const std::string& d, const std::string& o) { linkTo(o, d + "/name"); },
                    "file 0644 new content"},
        ReplaceCase{"LinkOverOldFile", newLink, hardLinkedFile, "link new target"},
        ReplaceCase{"LinkOverOldLink", newLink,
                    [](const std::string& d, const std::string& o) { linkTo(o + "/victim", d + "/name"); },
                    "link new target"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.title); });

// Describes an obstacle in the path of an entry, in contrast to ReplaceCase, where the old item
// stands at the entry's own name.
struct WayCase {
    const char* title;
    std::function<void(const std::string& dest, const std::string& outside)> prepare;
    std::vector<ZipEntryFixture> entries; // between a good entry before and one after
    const char* failing;                  // the one entry that fails
    // What stands in the destination besides the good entries; OUTSIDE stands for that folder's path.
    std::map<std::string, std::string> left;
};

void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.title;
}

class ZipExtractorWayTest : public ZipExtractorTest, public testing::WithParamInterface<WayCase> {};

TEST_P(ZipExtractorWayTest, AnythingButARealFolderOnTheWayFailsItsEntryAndIsLeftAlone) {
    const WayCase& c = GetParam();
    c.prepare(dest, outside);
    // The good entries on both sides show that a failure neither undoes earlier work nor stops
    // what comes later.
    std::vector<ZipEntryFixture> entries{{"good.txt", "good"}};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    entries.push_back({"later/ok.txt", "ok"});
    testsupport::writeZipWithLibzip(zip, entries);

    Outcome outcome = extract();

    EXPECT_FALSE(outcome.answer);
    EXPECT_THAT(outcome.errors, testing::StartsWith(errorLine(c.failing)));
    // One newline means one message: the failing entry is reported once and the others not at all.
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    EXPECT_THAT(treeOf(outside), IsEmpty());
    std::map<std::string, std::string> expected;
    // The table cannot know the temporary path, so it is filled in here. This is plain text
    // without stored offsets, so the two strings may differ in length.
    for (const auto& [path, what] : c.left)
        expected[path] = replaced(what, "OUTSIDE", outside);
    expected.insert(
        {{"good.txt", "file 0644 good"}, {"later", "folder 0755"}, {"later/ok.txt", "file 0644 ok"}});
    EXPECT_EQ(treeOf(dest), expected);
}

// In the last case the archive asks for "escape" both as a link and as a folder. The folder is
// made first and the file lands in it, so it is the link that fails, although its entry comes
// earlier.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipExtractorWayTest,
    testing::Values(
        WayCase{"FolderIsALinkToAFolderOutside",
                [](const std::string& d, const std::string& o) { linkTo(o, d + "/sub"); },
                {{"sub/file.txt", "file"}},
                "sub/file.txt",
                {{"sub", "link OUTSIDE"}}},
        WayCase{"FolderEntryIsALinkToAFolderOutside",
                [](const std::string& d, const std::string& o) { linkTo(o, d + "/sub"); },
                {{"sub/deeper/", "", ZipEntryFixture::Folder}},
                "sub/deeper/",
                {{"sub", "link OUTSIDE"}}},
        WayCase{"DeeperFolderIsALink",
                [](const std::string& d, const std::string& o) {
                    // The first folder on the way is real and only the second is a link, so
                    // looking at the first part of the path alone would not catch it. Nor may
                    // "more" be created behind the link.
                    std::filesystem::create_directory(d + "/real");
                    linkTo(o, d + "/real/sub");
                },
                {{"real/sub/more/file.txt", "file"}},
                "real/sub/more/file.txt",
                {{"real", "folder 0755"}, {"real/sub", "link OUTSIDE"}}},
        WayCase{
            "FolderIsAFile",
            [](const std::string& d, const std::string&) { testsupport::writeBytes(d + "/sub", "plain"); },
            {{"sub/file.txt", "file"}},
            "sub/file.txt",
            {{"sub", "file 0644 plain"}}},
        // The archive's own link cannot become a way out: its folders are all made before any link.
        WayCase{"ArchivesOwnLinkBeforeAnEntryBeneathIt",
                [](const std::string&, const std::string&) {},
                {{"escape", "../outside", ZipEntryFixture::Link}, {"escape/file.txt", "file"}},
                "escape",
                {{"escape", "folder 0755"}, {"escape/file.txt", "file 0644 file"}}}),
    [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.title); });

struct DamageCase {
    const char* title;
    ZipEntryFixture entry; // named "name"
    // Fixed by the test, since whether the data is stored or deflated decides what the flipped
    // byte hits: the content itself or the compressed stream.
    zip_int32_t method;
    std::function<void(const std::string& dest, const std::string& outside)> before;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.title;
}

class ZipExtractorDamageTest : public ZipExtractorTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(ZipExtractorDamageTest, ADamagedEntryLeavesNothingAtItsNameNotEvenWhatStoodThere) {
    const DamageCase& c = GetParam();
    testsupport::writeBytes(outside + "/victim", "victim");
    c.before(dest, outside);
    auto outsideBefore = treeOf(outside);
    testsupport::writeZipWithLibzip(zip, {{"good.txt", "good"}, c.entry, {"later.txt", "later"}});
    // Setting the method makes libzip rewrite the archive, so this has to come before the damage.
    changeArchive(zip, [&](zip_t* archive) {
        zip_set_file_compression(archive, indexOf(archive, c.entry.name), c.method, 0);
    });
    damageData(zip, c.entry.name);

    Outcome outcome = extract();

    EXPECT_FALSE(outcome.answer);
    EXPECT_THAT(outcome.errors, testing::StartsWith(errorLine(c.entry.name)));
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    // No temporary file left either.
    EXPECT_THAT(pathsOf(treeOf(dest)), ElementsAre("good.txt", "later.txt"));
    EXPECT_EQ(treeOf(outside), outsideBefore);
}

const ZipEntryFixture storedContent{"name", "content that the CRC no longer matches once damaged"};
// Two long runs deflate to far fewer than the 10000 bytes of content, so this entry really goes
// through decompression.
const ZipEntryFixture compressibleContent{"name", std::string(5000, 'z') + std::string(5000, 'y')};
// The target of a link is stored as the entry's data, so it has a CRC and can be damaged like a
// file's content.
const ZipEntryFixture damagedLink{"name", "a link target of some length", ZipEntryFixture::Link};

INSTANTIATE_TEST_SUITE_P(Cases, ZipExtractorDamageTest,
                         testing::Values(DamageCase{"StoredFileOverOldFile", storedContent, ZIP_CM_STORE,
                                                    [](const std::string& d, const std::string&) {
                                                        testsupport::writeBytes(d + "/name", "old");
                                                    }},
                                         DamageCase{"StoredFileOverOldLink", storedContent, ZIP_CM_STORE,
                                                    [](const std::string& d, const std::string& o) {
                                                        linkTo(o + "/victim", d + "/name");
                                                    }},
                                         DamageCase{"DeflatedFile", compressibleContent, ZIP_CM_DEFLATE,
                                                    [](const std::string& d, const std::string&) {
                                                        testsupport::writeBytes(d + "/name", "old");
                                                    }},
                                         DamageCase{"StoredLinkOverOldLink", damagedLink, ZIP_CM_STORE,
                                                    [](const std::string& d, const std::string& o) {
                                                        linkTo(o + "/victim", d + "/name");
                                                    }}),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.title);
                         });

class ZipExtractorNameTest : public ZipExtractorTest, public testing::WithParamInterface<std::string> {};

TEST_P(ZipExtractorNameTest, AnUnsafeNameIsRefusedAndTheRestWritten) {
    const std::string& name = GetParam();
    // Raw bytes are crafted here so that names can be stored exactly as the case gives them.
    testsupport::writeBytes(zip, testsupport::craftZip({{"good", 0}, {name, 0}, {"later", 0}}));

    Outcome outcome = extract();

    EXPECT_FALSE(outcome.answer);
    // The whole text is compared, up to the newline, so a second message would fail the test as
    // well.
    EXPECT_EQ(outcome.errors, "Not extracting \"" + platform::fs::PrintableName::of(name) + "\" of " + zip +
                                  ": its name could lead outside " + dest + "\n");
    // Looks at the whole temporary folder: from install, "../evil" would appear as "evil" beside
    // it. The missing "install/sub" shows that a refused name does not even leave its first folder
    // behind.
    EXPECT_EQ(
        pathsOf(treeOf(temp.path())),
        (std::vector<std::string>{"install", "install/good", "install/later", "outside", "payload.zip"}));
    EXPECT_FALSE(std::filesystem::exists("/evil"));
}

// "" and "." name the destination itself. "__MACOSX/../../evil" must be reported like the rest,
// not passed over silently as resource forks are.
INSTANTIATE_TEST_SUITE_P(Names, ZipExtractorNameTest,
                         testing::Values("../evil", "sub/../../evil", "/evil", "/evil/", "..\\..\\evil",
                                         "back\\slash", "", ".", "__MACOSX/../../evil",
                                         "line\nbreak/../../evil"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the index stands in for the value.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ZipExtractorTest, NamesAreWrittenAsStoredWhateverTheirBytes) {
    // Placeholders of the same length, then bytes that are no UTF-8, in folder and file names alike.
    testsupport::writeZipWithLibzip(zip, {{"cafX/naXveX", "content"}});
    // Both names are 11 bytes long, so the lengths and offsets recorded in the archive still hold
    // after the exchange in the local header and the central directory.
    testsupport::writeBytes(zip, replaced(testsupport::readFile(zip), "cafX/naXveX", "caf\xe9/na\xefve\xff"));

    EXPECT_TRUE(extract().answer);
    EXPECT_EQ(treeOf(dest), (std::map<std::string, std::string>{
                                {"caf\xe9", "folder 0755"}, {"caf\xe9/na\xefve\xff", "file 0644 content"}}));
}

// "x/./a" and "x/a" are one path, as are "./x/b" and "x//b". Each pair has 8 MiB in the earlier
// entry and a few bytes in the later one.
TEST_F(ZipExtractorTest, OfNamesThatMeanTheSamePathTheLaterEntryWins) {
    // The earlier entry is long to write: were both written, in two threads, it would be renamed last.
    std::string longer(8 << 20, 'a');
    testsupport::writeZipWithLibzip(
        zip, {{"x/a", longer}, {"x/./a", "later a"}, {"x//b", longer}, {"./x/b", "later b"}});

    EXPECT_TRUE(extract(2).answer);
    EXPECT_EQ(treeOf(dest),
              (std::map<std::string, std::string>{
                  {"x", "folder 0755"}, {"x/a", "file 0644 later a"}, {"x/b", "file 0644 later b"}}));
}

// Files of several sizes in many folders, with links and folder modes, for comparing whole trees.
std::vector<ZipEntryFixture> manyEntries(int folders, int filesEach) {
    std::vector<ZipEntryFixture> entries;
    for (int f = 0; f < folders; ++f) {
        // Folders are spread over seven parents that get no entries of their own, so threads may
        // need the same missing parent.
        std::string folder = "pack " + std::to_string(f % 7) + "/folder " + std::to_string(f);
        entries.push_back({folder + "/", "", ZipEntryFixture::Folder});
        for (int i = 0; i < filesEach; ++i) {
            // Sizes run from 0 to 69999 bytes: folder 0, file 0 is empty, while folder 1, file 1
            // has 112648 % 70000 = 42648 bytes. Letter and size vary with the indices, so mixed-up
            // contents would show.
            std::string content(static_cast<std::size_t>((f * 7919 + i * 104729) % 70000), 'a' + (i % 26));
            entries.push_back({folder + "/file " + std::to_string(i), content});
        }
        entries.push_back({folder + "/link", "file 0", ZipEntryFixture::Link});
    }
    return entries;
}

TEST_F(ZipExtractorTest, SeveralThreadsWriteTheSameTreeAsOne) {
    testsupport::writeZipWithLibzip(zip, manyEntries(40, 12));
    std::string one = temp.mkdir("one thread");
    std::string eight = temp.mkdir("eight threads");

    EXPECT_EQ(extractInto(one, 1).answer, true);
    EXPECT_EQ(extractInto(eight, 8).answer, true);

    auto tree = treeOf(one);
    // Seven parents, then for each of the 40 folders itself, 12 files and a link: 567 paths. This
    // guards against two trees that are equal but incomplete.
    EXPECT_EQ(tree.size(), 7u + 40u * (1 + 12 + 1));
    EXPECT_EQ(treeOf(eight), tree);
}

// Lowers the soft limit on open files for a scope. The hard limit is untouched, so the destructor
// may raise the soft one again without privileges.
class ScopedOpenFileLimit {
public:
    explicit ScopedOpenFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        struct rlimit lower = saved_;
        // Never raises the limit: if 64 is already in force, asking for 128 leaves 64.
        lower.rlim_cur = std::min(soft, saved_.rlim_cur);
        ::setrlimit(RLIMIT_NOFILE, &lower);
    }
    ~ScopedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    struct rlimit saved_;
};

// The listing itself holds a descriptor open and counts it. That adds one to each call alike, so
// differences between two counts are exact.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

TEST_F(ZipExtractorTest, MoreFoldersThanTheOpenFileLimitAllowsAreStillWrittenAndNoDescriptorIsLeft) {
    testsupport::writeZipWithLibzip(zip, manyEntries(300, 1));
    // Counted before the extraction and again after it; a single folder left open would make the
    // two differ.
    std::size_t before = openDescriptors();
    ScopedOpenFileLimit limit(128);

    Outcome outcome = extract(4);

    EXPECT_TRUE(outcome.answer);
    EXPECT_EQ(outcome.errors, "");
    // Each of the 300 folders adds itself, one file and one link, giving 907 paths with the seven
    // parents. That is more than twice as many folders as the 128 descriptors allowed.
    EXPECT_EQ(treeOf(dest).size(), 7u + 300u * 3);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ZipExtractorTest, AnArchiveThatCannotBeOpenedIsOneLineAndWritesNothing) {
    // An empty file and one that is not an archive. The reason after the colon is left open, as it
    // may differ between the two.
    for (const std::string& bytes : {std::string(), std::string("just some text\n")}) {
        testsupport::writeBytes(zip, bytes);
        Outcome outcome = extract();
        EXPECT_FALSE(outcome.answer);
        EXPECT_THAT(outcome.errors, testing::StartsWith("Cannot open the archive " + zip + ": "));
        EXPECT_THAT(treeOf(dest), IsEmpty());
    }
}

} // namespace
