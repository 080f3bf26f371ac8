#include "install/engine/ExtractArchiveTask.h"

#include "install/engine/ProgressListener.h"
#include "install/engine/StatusRecorder.h"
#include "install/engine/ZipFixtures.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/PathUtils.h"
#include "install/utils/Readlink.h"
#include "platform/fs/PrintableName.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>

namespace {

using install::engine::ExpectedFile;
using install::engine::ExtractArchiveTask;
using install::utils::PathUtils;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testsupport::ZipEntryFixture;

struct ProgressRecorder : install::engine::ProgressListener {
    std::vector<std::int32_t> reports;
    void progressChanged(std::int32_t units) override { reports.push_back(units); }
};

// Every path under a folder, relative to it, so that a test can tell that nothing was written.
std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        paths.push_back(it->path().lexically_relative(folder).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ExtractArchiveTaskTest : public testing::Test {
protected:
    testsupport::TempDir temp;
    std::unique_ptr<install::fileops::FileOperationRunner> runner =
        install::fileops::PlatformFileOperationRunner::create(install::utils::directLauncher());
    testsupport::StatusRecorder status;
    std::string zip = temp / "payload.zip";
    std::string dest = temp.mkdir("install/Vorn II");

    // Builds the task, answering what its construction wrote to the error output.
    std::unique_ptr<ExtractArchiveTask> makeTask(std::string* errors = nullptr) {
        testsupport::CaptureStderr capture;
        auto task = std::make_unique<ExtractArchiveTask>(zip, dest);
        std::string text = capture.text();
        if (errors)
            *errors = text;
        task->addStatusListener(&status);
        return task;
    }

    std::string execute(ExtractArchiveTask& task) {
        testsupport::CaptureStderr capture;
        task.execute(*runner);
        return capture.text();
    }

    std::vector<std::string> verifyLines(ExtractArchiveTask& task, bool expected) {
        status.lines.clear();
        EXPECT_EQ(task.verify(), expected);
        return status.texts("debug");
    }
};

TEST_F(ExtractArchiveTaskTest, ALibzipArchiveIsListedInOrderExtractedAndVerified) {
    std::string map(2000, 'm');
    testsupport::writeZipWithLibzip(zip, {{"readme.txt", "read me!!!"},
                                          {"data", "", ZipEntryFixture::Folder},
                                          {"data/level1.map", map},
                                          {"data/empty", ""},
                                          {"__MACOSX/._readme.txt", std::string(50, 'x')},
                                          {"shortcut", "data/level1.map", ZipEntryFixture::Link}});
    auto task = makeTask();

    EXPECT_THAT(task->expectedFiles(),
                ElementsAre(ExpectedFile(dest + "/readme.txt", 10), ExpectedFile(dest + "/data/", 0),
                            ExpectedFile(dest + "/data/level1.map", 2000),
                            ExpectedFile(dest + "/data/empty", 0),
                            ExpectedFile(dest + "/shortcut", 15, ExpectedFile::Kind::Link)));
    EXPECT_EQ(task->expectedFiles()[1].kind(), ExpectedFile::Kind::Folder);
    EXPECT_EQ(task->expectedFiles()[1].file(), dest + "/data");
    EXPECT_EQ(task->totalSize(), 10 + 2000 + 50 + 15);
    EXPECT_EQ(task->getSize(), task->totalSize());

    EXPECT_EQ(execute(*task), "");
    EXPECT_THAT(status.texts("message"), ElementsAre("Writing files"));
    EXPECT_THAT(treeOf(dest), ElementsAre("data", "data/empty", "data/level1.map", "readme.txt", "shortcut"));
    EXPECT_EQ(testsupport::readFile(dest + "/data/level1.map"), map);
    // The link's target is 2000 bytes long, not 15: it passes because links are not measured.
    EXPECT_THAT(verifyLines(*task, true), IsEmpty());
}

TEST_F(ExtractArchiveTaskTest, AnInfoZipArchiveWithFoldersLinksAndMetadataIsExtractedAndVerified) {
    std::string source = temp.mkdir("source");
    temp.write("source/Vorn II.app/Contents/Info.plist", "<plist/>");
    temp.write("source/Vorn II.app/Contents/MacOS/Vorn II", std::string(70000, 'e'));
    temp.write("source/tags/empty.tag", "");
    temp.write("source/__MACOSX/Vorn II.app/._Info.plist", "resource fork");
    ASSERT_EQ(::symlink("Contents/Info.plist", (source + "/Vorn II.app/Info link").c_str()), 0);
    ASSERT_TRUE(testsupport::runZipCommand(source, {"-q", "-r", "-y", zip, "."}));
    auto task = makeTask();

    std::vector<std::string> paths;
    for (const auto& file : task->expectedFiles())
        paths.push_back(file.path());
    EXPECT_THAT(paths, testing::UnorderedElementsAre(
                           dest + "/Vorn II.app/", dest + "/Vorn II.app/Contents/",
                           dest + "/Vorn II.app/Contents/Info.plist", dest + "/Vorn II.app/Contents/MacOS/",
                           dest + "/Vorn II.app/Contents/MacOS/Vorn II", dest + "/Vorn II.app/Info link",
                           dest + "/tags/", dest + "/tags/empty.tag"));
    EXPECT_EQ(task->totalSize(), 8 + 70000 + 13 + 19); // the link counts its target text

    EXPECT_EQ(execute(*task), "");
    EXPECT_FALSE(PathUtils::exists(dest + "/__MACOSX"));
    EXPECT_EQ(install::utils::Readlink::readlink(dest + "/Vorn II.app/Info link"), "Contents/Info.plist");
    EXPECT_THAT(verifyLines(*task, true), IsEmpty());
}

TEST_F(ExtractArchiveTaskTest, NamesArePromisedAsStoredNotConvertedFromCodePage437) {
    // No UTF-8 flag, so libzip would otherwise read 0xe9 as a CP437 letter and answer its UTF-8 form.
    testsupport::writeBytes(zip, testsupport::craftZip({{"caf\xe9/na\xefve", 0}}));
    auto task = makeTask();

    EXPECT_THAT(task->expectedFiles(), ElementsAre(ExpectedFile(dest + "/caf\xe9/na\xefve", 0)));
}

TEST_F(ExtractArchiveTaskTest, AnArchiveOfOnlyMetadataPromisesNothingAndFailsWithoutALine) {
    testsupport::writeZipWithLibzip(zip, {{"__MACOSX/._a", std::string(100, 'a')}, {"__MACOSX/._b", "bb"}});
    auto task = makeTask();

    EXPECT_THAT(task->expectedFiles(), IsEmpty());
    EXPECT_EQ(task->totalSize(), 102);
    execute(*task);
    EXPECT_THAT(treeOf(dest), IsEmpty());
    EXPECT_THAT(verifyLines(*task, false), IsEmpty());
}

struct VerifyCase {
    const char* title;
    std::function<void(const testsupport::TempDir&, const std::string&)> prepare;
    bool answer;
    std::vector<std::string> lines; // relative to the destination
};

void PrintTo(const VerifyCase& c, std::ostream* os) {
    *os << c.title;
}

class ExtractArchiveVerifyTest : public ExtractArchiveTaskTest,
                                 public testing::WithParamInterface<VerifyCase> {};

// The destination as a good extraction leaves it; each case then spoils it in its own way.
void extractedTree(const std::string& dest) {
    std::filesystem::create_directories(dest + "/dir");
    testsupport::writeBytes(dest + "/a", std::string(10, 'a'));
    testsupport::writeBytes(dest + "/b", std::string(20, 'b'));
    testsupport::writeBytes(dest + "/zero", "");
    ::symlink("b", (dest + "/link").c_str());
}

TEST_P(ExtractArchiveVerifyTest, ChecksEveryFileInListOrderAndNamesOnlyTheFirstThatFails) {
    testsupport::writeZipWithLibzip(zip, {{"a", std::string(10, 'a')},
                                          {"dir", "", ZipEntryFixture::Folder},
                                          {"b", std::string(20, 'b')},
                                          {"zero", ""},
                                          {"link", "b", ZipEntryFixture::Link}});
    auto task = makeTask();
    extractedTree(dest);
    GetParam().prepare(temp, dest);

    std::vector<std::string> expected;
    for (const auto& line : GetParam().lines)
        expected.push_back("Verify failed on " + dest + "/" + line);
    EXPECT_EQ(verifyLines(*task, GetParam().answer), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractArchiveVerifyTest,
    testing::Values(VerifyCase{"AllThere", [](auto&, auto&) {}, true, {}},
                    VerifyCase{"Missing",
                               [](auto&, const std::string& d) { ::unlink((d + "/b").c_str()); },
                               false,
                               {"b: not found"}},
                    VerifyCase{"Short",
                               [](auto&, const std::string& d) { testsupport::writeBytes(d + "/a", "a"); },
                               false,
                               {"a: incorrect size"}},
                    VerifyCase{"Long",
                               [](auto&, const std::string& d) {
                                   testsupport::writeBytes(d + "/b", std::string(21, 'b'));
                               },
                               false,
                               {"b: incorrect size"}},
                    VerifyCase{"TwoWrongOnlyFirstNamed",
                               [](auto&, const std::string& d) {
                                   testsupport::writeBytes(d + "/a", "");
                                   ::unlink((d + "/b").c_str());
                               },
                               false,
                               {"a: incorrect size"}},
                    VerifyCase{"FolderMissing",
                               [](auto&, const std::string& d) { ::rmdir((d + "/dir").c_str()); },
                               false,
                               {"dir/: not found"}},
                    VerifyCase{"FolderAsFile",
                               [](auto&, const std::string& d) {
                                   ::rmdir((d + "/dir").c_str());
                                   testsupport::writeBytes(d + "/dir", "");
                               },
                               false,
                               {"dir/: not a folder"}},
                    VerifyCase{"LinkToAnyLengthPasses",
                               [](auto&, const std::string& d) {
                                   ::unlink((d + "/link").c_str());
                                   ::symlink("a", (d + "/link").c_str());
                               },
                               true,
                               {}},
                    VerifyCase{"DanglingLink",
                               [](auto&, const std::string& d) {
                                   ::unlink((d + "/link").c_str());
                                   ::symlink("gone", (d + "/link").c_str());
                               },
                               false,
                               {"link: not found"}},
                    VerifyCase{"ZeroBytesExpectedAndFound", [](auto&, auto&) {}, true, {}},
                    VerifyCase{"ZeroBytesExpectedButGrown",
                               [](auto&, const std::string& d) { testsupport::writeBytes(d + "/zero", "x"); },
                               false,
                               {"zero: incorrect size"}}),
    [](const testing::TestParamInfo<VerifyCase>& info) { return std::string(info.param.title); });

// What may stand at an entry's name when verification comes; each is tried against an entry of
// each kind.
enum class Standing {
    FileOfItsSize,
    FileOfAnotherSize,
    Folder,
    LinkToExisting,
    DanglingLink,
    Fifo,
    Nothing,
    // What the entry should be, but in a folder reached through a link in a folder others may write.
    ThroughUnguardedLink,
    // The same through a link only its owner could have put there, as an administrator's link to
    // another disk is.
    ThroughGuardedLink,
};

struct StandingRow {
    Standing standing;
    const char* title;
    // The failure named for a file, a folder and a link entry; nullptr where the entry passes.
    const char* asFile;
    const char* asFolder;
    const char* asLink;
};

constexpr const char* NOT_REACHED = "not reached: ";

const StandingRow STANDINGS[] = {
    {Standing::FileOfItsSize, "FileOfItsSize", nullptr, "not a folder", "not a link"},
    {Standing::FileOfAnotherSize, "FileOfAnotherSize", "incorrect size", "not a folder", "not a link"},
    {Standing::Folder, "Folder", "not a file", nullptr, "not a link"},
    {Standing::LinkToExisting, "LinkToExisting", "not a file", "not a folder", nullptr},
    {Standing::DanglingLink, "DanglingLink", "not a file", "not a folder", "not found"},
    {Standing::Fifo, "Fifo", "not a file", "not a folder", "not a link"},
    {Standing::Nothing, "Nothing", "not found", "not found", "not found"},
    {Standing::ThroughUnguardedLink, "ThroughUnguardedLink", NOT_REACHED, NOT_REACHED, NOT_REACHED},
    {Standing::ThroughGuardedLink, "ThroughGuardedLink", nullptr, nullptr, nullptr},
};

struct KindCase {
    ExpectedFile::Kind kind;
    StandingRow row;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << static_cast<int>(c.kind) << " " << c.row.title;
}

std::vector<KindCase> kindCases() {
    std::vector<KindCase> cases;
    for (auto kind : {ExpectedFile::Kind::File, ExpectedFile::Kind::Folder, ExpectedFile::Kind::Link})
        for (const auto& row : STANDINGS)
            cases.push_back({kind, row});
    return cases;
}

std::string kindTitle(ExpectedFile::Kind kind) {
    switch (kind) {
    case ExpectedFile::Kind::File:
        return "File";
    case ExpectedFile::Kind::Folder:
        return "Folder";
    case ExpectedFile::Kind::Link:
        return "Link";
    }
    return "";
}

class ExtractArchiveKindTest : public ExtractArchiveTaskTest, public testing::WithParamInterface<KindCase> {
protected:
    static constexpr std::size_t FILE_SIZE = 10;

    // What a good extraction leaves for the entry "x" in `folder`: ten bytes, a folder, or a link to
    // a file beside it.
    static void good(ExpectedFile::Kind kind, const std::string& folder) {
        std::filesystem::create_directories(folder);
        switch (kind) {
        case ExpectedFile::Kind::File:
            testsupport::writeBytes(folder + "/x", std::string(FILE_SIZE, 'x'));
            break;
        case ExpectedFile::Kind::Folder:
            std::filesystem::create_directory(folder + "/x");
            break;
        case ExpectedFile::Kind::Link:
            testsupport::writeBytes(folder + "/t", std::string(FILE_SIZE, 't'));
            std::filesystem::create_symlink("t", folder + "/x");
            break;
        }
    }

    void stand(Standing standing, ExpectedFile::Kind kind) {
        const std::string in = dest + "/in", at = in + "/x";
        if (standing != Standing::ThroughUnguardedLink && standing != Standing::ThroughGuardedLink)
            std::filesystem::create_directory(in);
        switch (standing) {
        case Standing::FileOfItsSize:
            testsupport::writeBytes(at, std::string(FILE_SIZE, 'x'));
            break;
        case Standing::FileOfAnotherSize:
            testsupport::writeBytes(at, std::string(FILE_SIZE + 1, 'x'));
            break;
        case Standing::Folder:
            std::filesystem::create_directory(at);
            break;
        case Standing::LinkToExisting:
            // To what the entry should be: a file of the right size, or a folder.
            if (kind == ExpectedFile::Kind::Folder)
                std::filesystem::create_directory(in + "/t");
            else
                testsupport::writeBytes(in + "/t", std::string(FILE_SIZE, 't'));
            std::filesystem::create_symlink("t", at);
            break;
        case Standing::DanglingLink:
            std::filesystem::create_symlink("gone", at);
            break;
        case Standing::Fifo:
            ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
            break;
        case Standing::Nothing:
            break;
        case Standing::ThroughUnguardedLink:
        case Standing::ThroughGuardedLink:
            good(kind, dest + "/elsewhere");
            std::filesystem::create_symlink("elsewhere", in);
            ASSERT_EQ(::chmod(dest.c_str(), standing == Standing::ThroughUnguardedLink ? 0777 : 0755), 0);
            break;
        }
    }
};

TEST_P(ExtractArchiveKindTest, AnEntryPassesOnlyAsWhatItIs) {
    const auto [kind, row] = GetParam();
    // The one entry "in/x", as the archive describes it and as the task then expects it.
    const std::string at = dest + "/in/x";
    std::optional<ExpectedFile> expected;
    switch (kind) {
    case ExpectedFile::Kind::File:
        testsupport::writeZipWithLibzip(zip, {{"in/x", std::string(FILE_SIZE, 'x')}});
        expected.emplace(at, FILE_SIZE, kind);
        break;
    case ExpectedFile::Kind::Folder:
        testsupport::writeZipWithLibzip(zip, {{"in/x/", "", ZipEntryFixture::Folder}});
        expected.emplace(at + "/", 0, kind);
        break;
    case ExpectedFile::Kind::Link:
        testsupport::writeZipWithLibzip(zip, {{"in/x", "t", ZipEntryFixture::Link}});
        expected.emplace(at, 1, kind);
        break;
    }
    auto task = makeTask();
    ASSERT_THAT(task->expectedFiles(), ElementsAre(*expected));
    const std::string& path = expected->path();
    ASSERT_NO_FATAL_FAILURE(stand(row.standing, kind));

    const char* failure = kind == ExpectedFile::Kind::File     ? row.asFile
                          : kind == ExpectedFile::Kind::Folder ? row.asFolder
                                                               : row.asLink;
    std::vector<std::string> lines = verifyLines(*task, failure == nullptr);
    if (!failure) {
        EXPECT_THAT(lines, IsEmpty());
    } else if (failure == NOT_REACHED) {
        // The reason names the link that was not followed.
        EXPECT_THAT(lines, ElementsAre(AllOf(StartsWith("Verify failed on " + path + ": " + NOT_REACHED),
                                             HasSubstr(dest + "/in: is a symbolic link"))));
    } else {
        EXPECT_THAT(lines, ElementsAre("Verify failed on " + path + ": " + failure));
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndStandings, ExtractArchiveKindTest, testing::ValuesIn(kindCases()),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             return kindTitle(info.param.kind) + "_" + info.param.row.title;
                         });

class ExtractArchiveRefusalTest : public ExtractArchiveTaskTest,
                                  public testing::WithParamInterface<std::string> {};

TEST_P(ExtractArchiveRefusalTest, AnArchiveWithAnUnsafeNameIsNotExtractedAtAll) {
    std::string name = GetParam();
    testsupport::writeZipWithLibzip(zip, {{"good.txt", "good"}, {name, "evil"}, {"later.txt", "later"}});
    std::string errors;
    auto task = makeTask(&errors);

    EXPECT_EQ(errors, "Not extracting " + zip + ": entry \"" + platform::fs::PrintableName::of(name) +
                          "\" leads outside " + dest + "\n");
    EXPECT_THAT(task->expectedFiles(), IsEmpty());
    execute(*task);
    EXPECT_THAT(treeOf(temp.path()), ElementsAre("install", "install/Vorn II", "payload.zip"));
    EXPECT_FALSE(PathUtils::exists("/evil"));
    EXPECT_THAT(verifyLines(*task, false), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, ExtractArchiveRefusalTest,
                         testing::Values("../evil", "../../evil", "sub/../../evil", "/evil", "..\\..\\evil",
                                         "back\\slash", "__MACOSX/../../evil", "line\nbreak/../../evil"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return "Case" + std::to_string(info.index);
                         });

struct DamageCase {
    const char* title;
    std::function<std::string(const std::string& goodArchive)> damage;
    bool traced;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.title;
}

class ExtractArchiveDamageTest : public ExtractArchiveTaskTest,
                                 public testing::WithParamInterface<DamageCase> {};

TEST_P(ExtractArchiveDamageTest, ADamagedArchivePromisesNothingIsNotExtractedAndFailsVerification) {
    std::string good = temp / "good.zip";
    testsupport::writeZipWithLibzip(good, {{"one.txt", "first"}, {"two.txt", std::string(5000, '2')}});
    std::string bytes = GetParam().damage(testsupport::readFile(good));
    if (GetParam().title != std::string("Missing"))
        testsupport::writeBytes(zip, bytes);
    std::string errors;
    auto task = makeTask(&errors);

    EXPECT_THAT(task->expectedFiles(), IsEmpty());
    EXPECT_EQ(task->totalSize(), 0);
    if (GetParam().traced)
        EXPECT_THAT(errors, HasSubstr("IoError"));
    else
        EXPECT_EQ(errors, "");
    execute(*task);
    EXPECT_THAT(treeOf(dest), IsEmpty());
    EXPECT_FALSE(task->verify());
}

std::string withLocalNameChanged(std::string bytes) {
    // The first local header's name starts at byte 30; the directory still says "one.txt".
    bytes[30] = 'X';
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractArchiveDamageTest,
    testing::Values(
        DamageCase{"Missing", [](const std::string&) { return std::string(); }, true},
        DamageCase{"Empty", [](const std::string&) { return std::string(); }, false},
        DamageCase{"NotAZip", [](const std::string&) { return std::string("just some text\n"); }, false},
        DamageCase{"CutInHalf", [](const std::string& b) { return b.substr(0, b.size() / 2); }, false},
        DamageCase{"CutBeforeEndRecord", [](const std::string& b) { return b.substr(0, b.size() - 10); },
                   false},
        DamageCase{"HeaderDisagreesWithDirectory", withLocalNameChanged, true},
        DamageCase{"DirectoryCountTooHigh",
                   [](std::string b) {
                       // Entry counts of the end record claim a third entry.
                       b[b.size() - 12] = 3;
                       b[b.size() - 14] = 3;
                       return b;
                   },
                   true}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.title); });

TEST_F(ExtractArchiveTaskTest, EntriesOf2GiBOrMoreNeverPassTheSizeCheck) {
    const std::uint64_t threeGiB = 3ull << 30;
    const std::uint64_t fourGiBAndOne = (4ull << 30) + 1;
    testsupport::writeBytes(
        zip, testsupport::craftZip({{"huge", fourGiBAndOne}, {"big", threeGiB}, {"small", 5}}));
    auto task = makeTask();

    ASSERT_EQ(task->expectedFiles().size(), 3u);
    EXPECT_EQ(task->expectedFiles()[0].size(), std::numeric_limits<std::int32_t>::min() + 1);
    EXPECT_EQ(task->expectedFiles()[1].size(), -(1 << 30));
    EXPECT_EQ(task->expectedFiles()[2].size(), 5);
    EXPECT_EQ(task->totalSize(), static_cast<std::int64_t>(fourGiBAndOne + threeGiB + 5));

    // A one-byte file where 4 GiB + 1 were promised: cut to 32 bits alone, the sizes would agree.
    testsupport::writeBytes(dest + "/huge", "h");
    EXPECT_THAT(verifyLines(*task, false), ElementsAre("Verify failed on " + dest + "/huge: incorrect size"));
}

TEST_F(ExtractArchiveTaskTest, ItsProbeMeasuresTheExpectedFilesOnDisk) {
    testsupport::writeZipWithLibzip(zip, {{"a", std::string(3000, 'a')}, {"b", std::string(2000, 'b')}});
    auto task = makeTask();
    ProgressRecorder progress;
    auto probe = task->createWorkItem(progress);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->getUnits(), 4); // 5000 / 1024
    probe->run();
    EXPECT_THAT(progress.reports, IsEmpty());
    execute(*task);
    probe->run();
    EXPECT_THAT(progress.reports, ElementsAre(4));
}

class ExtractArchiveEscalationTest : public ExtractArchiveTaskTest {
protected:
    void SetUp() override {
        if (!testsupport::runningAsRoot())
            GTEST_SKIP() << "needs root to check as an unprivileged user";
        ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod((temp / "install").c_str(), 0755), 0);
        testsupport::writeZipWithLibzip(zip, {{"Vorn II.app/", "", ZipEntryFixture::Folder},
                                              {"Vorn II.app/game", "g"},
                                              {"tags/", "", ZipEntryFixture::Folder}});
    }

    std::pair<bool, std::string> escalateAsNobody(ExtractArchiveTask& task) {
        std::string errors;
        bool answer = testsupport::asNobody([&] { return task.mustEscalate(); }, &errors);
        return {answer, errors};
    }
};

TEST_F(ExtractArchiveEscalationTest, AnExistingUnwritableFolderNeedsRightsWithoutALine) {
    ASSERT_EQ(::chmod(dest.c_str(), 0755), 0);
    ExtractArchiveTask task(zip, dest);
    EXPECT_EQ(escalateAsNobody(task), std::make_pair(true, std::string()));
}

TEST_F(ExtractArchiveEscalationTest, TheFirstExpectedFileWhoseNearestExistingPathIsUnwritableIsNamed) {
    ASSERT_EQ(::chmod(dest.c_str(), 0777), 0);
    // An earlier installation left a folder the user cannot write to.
    temp.mkdir("install/Vorn II/Vorn II.app");
    ASSERT_EQ(::chmod((dest + "/Vorn II.app").c_str(), 0755), 0);
    ExtractArchiveTask task(zip, dest);
    EXPECT_EQ(escalateAsNobody(task),
              std::make_pair(true, dest + "/Vorn II.app/ not writeable, must escalate.\n"));
}

TEST_F(ExtractArchiveEscalationTest, AMissingFolderUnderAnUnwritableOneNamesTheFirstExpectedFile) {
    std::string missing = temp / "install/new";
    ExtractArchiveTask task(zip, missing);
    EXPECT_EQ(escalateAsNobody(task),
              std::make_pair(true, missing + "/Vorn II.app/ not writeable, must escalate.\n"));
}

TEST_F(ExtractArchiveEscalationTest, AWritableFolderNeedsNothing) {
    ASSERT_EQ(::chmod(dest.c_str(), 0777), 0);
    ExtractArchiveTask task(zip, dest);
    EXPECT_EQ(escalateAsNobody(task), std::make_pair(false, std::string()));
}

} // namespace
