#include "install/engine/CopyFilesTask.h"

#include "install/engine/ProgressListener.h"
#include "install/engine/StatusRecorder.h"
#include "install/engine/TaskWireForm.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/FileTypeCreatorUtils.h"
#include "install/utils/PathUtils.h"
#include "platform/finderinfo/FinderInfo.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "support/TreeState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using install::engine::CopyFilesTask;
using install::utils::FileTypeCreatorUtils;
using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::readFile;

struct ProgressRecorder : install::engine::ProgressListener {
    std::vector<std::int32_t> reports;
    void progressChanged(std::int32_t units) override { reports.push_back(units); }
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class CopyFilesTaskTest : public testing::Test {
protected:
    testsupport::TempDir temp;
    std::unique_ptr<install::fileops::FileOperationRunner> runner =
        install::fileops::PlatformFileOperationRunner::create(install::utils::directLauncher());
    testsupport::StatusRecorder status;

    // Runs the task with the recorder as its listener and answers what went to the error output.
    std::string execute(CopyFilesTask& task) {
        task.addStatusListener(&status);
        testsupport::CaptureStderr errors;
        task.execute(*runner);
        return errors.text();
    }
};

TEST_F(CopyFilesTaskTest, CopiesEveryFileInOrderUnderItsNameAndReportsEachOne) {
    std::string a = temp.write("cd/tags/alpha", "first file");
    std::string b = temp.write("cd/other/beta", std::string(3000, 'b'));
    std::string dest = temp.mkdir("game/tags");
    CopyFilesTask task({a, b}, dest);

    EXPECT_EQ(execute(task), "");

    EXPECT_EQ(readFile(dest + "/alpha"), "first file");
    EXPECT_EQ(readFile(dest + "/beta"), std::string(3000, 'b'));
    // Each message is logged first, then shown; the folder exists, so nothing is created.
    EXPECT_THAT(status.lines,
                ElementsAre(std::pair<std::string, std::string>{"debug", "Copying file: alpha"},
                            std::pair<std::string, std::string>{"message", "Copying file: alpha"},
                            std::pair<std::string, std::string>{"debug", "Copying file: beta"},
                            std::pair<std::string, std::string>{"message", "Copying file: beta"}));
    EXPECT_EQ(task.copiedBytes(dest + "/alpha"), 10);
    EXPECT_EQ(task.copiedBytes(dest + "/beta"), 3000);
    EXPECT_TRUE(task.verify());
}

TEST_F(CopyFilesTaskTest, DestinationsAreTheAbsoluteFolderAndEachSourcesNameAndTheLaterOfTwoNamesakesWins) {
    std::string first = temp.write("one/same", "older");
    std::string second = temp.write("two/same", "newer!");
    std::string dest = temp.mkdir("dest");
    CopyFilesTask task({first, second}, dest);

    EXPECT_THAT(task.destinationFiles(), ElementsAre(dest + "/same", dest + "/same"));
    execute(task);
    EXPECT_EQ(readFile(dest + "/same"), "newer!");

    std::string cwd = temp.mkdir("cwd");
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    CopyFilesTask relative({"x/y/file"}, "rel/dest");
    EXPECT_THAT(relative.destinationFiles(), ElementsAre(cwd + "/rel/dest/file"));
    EXPECT_EQ(::chdir(saved), 0);
    std::free(saved);
}

TEST_F(CopyFilesTaskTest, ReadsInChunksOfAtMost1024BytesAndRaisesTheCounterOnlyAfterEachChunkIsWritten) {
    // Sampled from another thread while the copy runs, as the probe samples it: every count seen is
    // a whole number of chunks (or the whole file), and the file already holds what was counted. The
    // copy is written under a name of its own and renamed at the end, so the file is followed by a
    // descriptor once it has appeared, whatever its name.
    constexpr std::int64_t size = 1024 * 1024 + 300;
    std::string source = temp.write("src/tag", std::string(size, 't'));
    std::string dest = temp.mkdir("dest");
    std::string copy = dest + "/tag";
    CopyFilesTask task({source}, dest);
    std::atomic<bool> done{false};
    std::vector<std::pair<std::int64_t, std::int64_t>> samples; // counter, then the file's length

    std::thread sampler([&] {
        int file = -1;
        do {
            std::int64_t counted = task.copiedBytes(copy).value_or(0);
            // Once something is counted the file is there, under one name or the other: a listing
            // taken just as it is renamed may miss it, so it is looked for again.
            do {
                for (const auto& name : file < 0 ? namesIn(dest) : std::vector<std::string>{})
                    file = ::open((dest + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
            } while (file < 0 && counted > 0);
            struct stat st {};
            samples.emplace_back(counted, file >= 0 && ::fstat(file, &st) == 0 ? st.st_size : 0);
        } while (!done.load());
        if (file >= 0)
            ::close(file);
    });
    task.execute(*runner);
    done = true;
    sampler.join();

    for (const auto& [counted, length] : samples) {
        EXPECT_TRUE(counted % 1024 == 0 || counted == size) << counted;
        EXPECT_LE(counted, length);
    }
    EXPECT_EQ(task.copiedBytes(copy), size);
    EXPECT_EQ(readFile(copy), std::string(size, 't'));
}

// A destination that runs out of room stops the copy at a chunk the file did not take: the counter
// must then hold what is in the file, not the chunk that failed. Deterministic where sampling a
// running copy only catches a counter raised early when it happens to look in between.
TEST_F(CopyFilesTaskTest, OnAFullVolumeTheCounterStopsAtWhatTheFileHolds) {
    const std::string dest = temp.mkdir("full");
    // Four pages: the copy fills them, and the next chunk finds no room.
    testsupport::PrivateMount volume("tmpfs", dest, 0, "size=16k");
    if (!volume.mounted())
        GTEST_SKIP() << volume.error();
    constexpr std::int64_t size = 64 * 1024;
    const std::string source = temp.write("src/tag", std::string(size, 't'));
    CopyFilesTask task({source}, dest);

    const std::string errors = execute(task);

    const std::string copy = dest + "/tag";
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));
    const std::int64_t length = install::utils::PathUtils::length(copy);
    ASSERT_LT(length, size) << "the volume took the whole file";
    const std::int64_t counted = task.copiedBytes(copy).value_or(-1);
    EXPECT_GT(counted, 0) << "the copy got going";
    EXPECT_LE(counted, length) << "counted a chunk the file never got";
    EXPECT_EQ(readFile(copy), std::string(static_cast<std::size_t>(length), 't'));
    EXPECT_THAT(errors, HasSubstr("IoError")) << "the failed write is traced";
    EXPECT_THAT(namesIn(dest), ElementsAre("tag")) << "what was written is in place, under its name alone";
    status.lines.clear();
    EXPECT_FALSE(task.verify());
    EXPECT_THAT(status.texts("debug"), ElementsAre(copy + " has incorrect length."));
}

// What the helper may read as root is only what the user chose: never a link's target, never a
// FIFO that would hold the copy up or a device that would never end. Each is that source's failure;
// the others are still copied.
TEST_F(CopyFilesTaskTest, OnlyRegularFilesAreReadAndNoSourceBlocksTheCopy) {
    std::string secret = temp.write("secret", "only for root");
    std::string plain = temp.write("src/plain", "tag");
    std::string fifo = temp / "src/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string link = temp / "src/link";
    ASSERT_EQ(::symlink(secret.c_str(), link.c_str()), 0);
    std::string zero = temp / "src/zero";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    std::string dest = temp.mkdir("dest");
    CopyFilesTask task({fifo, link, zero, plain}, dest);

    std::string errors = execute(task);

    for (const std::string& refused : {fifo, link, zero})
        EXPECT_THAT(errors, HasSubstr(refused)) << refused;
    EXPECT_EQ(readFile(dest + "/plain"), "tag");
    for (const char* name : {"/pipe", "/link", "/zero"}) {
        std::string copied = dest + name;
        EXPECT_TRUE(!std::filesystem::exists(copied) || readFile(copied).empty()) << copied;
    }
    status.lines.clear();
    EXPECT_FALSE(task.verify());
    EXPECT_THAT(status.texts("debug"), ElementsAre(dest + "/pipe does not exist."));
}

TEST_F(CopyFilesTaskTest, TheProbeMeasuresTheCountersNotTheFilesOnDisk) {
    std::string source = temp.write("src/tag", std::string(1500, 't'));
    std::string missing = temp / "src/missing";
    std::string dest = temp.mkdir("dest");
    // A complete copy from an earlier run must not count before this copy has done anything.
    temp.write("dest/tag", std::string(1500, 'o'));
    CopyFilesTask task({source, missing}, dest);
    ProgressRecorder progress;

    auto probe = task.createWorkItem(progress);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->getUnits(), 1); // (1500 + 0) / 1024
    EXPECT_EQ(task.copiedBytes(dest + "/tag"), std::nullopt);
    probe->run();
    EXPECT_TRUE(progress.reports.empty());

    execute(task);
    EXPECT_EQ(task.copiedBytes(dest + "/tag"), 1500);
    EXPECT_EQ(task.copiedBytes(dest + "/missing"), 0);
    EXPECT_EQ(task.copiedBytes(temp / "elsewhere"), std::nullopt);
    probe->run();
    probe->run();
    // Complete at the first sample, and counted as complete from then on.
    EXPECT_THAT(progress.reports, ElementsAre(1, 1));
}

TEST_F(CopyFilesTaskTest, TheProbesExpectedLengthsAreTakenWhenItIsMade) {
    std::string source = temp.write("src/grows", std::string(2048, 'g'));
    CopyFilesTask task({source}, temp / "dest");
    ProgressRecorder progress;
    auto probe = task.createWorkItem(progress);
    temp.write("src/grows", std::string(8192, 'g'));
    EXPECT_EQ(probe->getUnits(), 2);
}

TEST_F(CopyFilesTaskTest, AMissingFolderIsCreatedWithItsParentsAndAnnouncedByItsAbsolutePath) {
    std::string source = temp.write("src/file", "content");
    std::string dest = temp / "new/deeper/tags";
    CopyFilesTask task({source}, dest);

    execute(task);

    EXPECT_THAT(status.texts("message"), ElementsAre("Creating directory: " + dest, "Copying file: file"));
    EXPECT_EQ(readFile(dest + "/file"), "content");
    EXPECT_TRUE(task.verify());
}

// Every copy is a file of its own made for it, put over the old one: the old file is never opened,
// so a second name it has elsewhere keeps what it held, and the copy takes neither its mode nor its
// owner.
TEST_F(CopyFilesTaskTest, EveryCopyIsANewOwnerOnlyFileThatReplacesTheOldOneWithoutWritingIntoIt) {
    std::string shortSource = temp.write("src/short", "new");
    std::string freshSource = temp.write("src/fresh", "fresh content");
    std::string dest = temp.mkdir("dest");
    std::string old = temp.write("dest/short", "a much longer old content");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    std::string otherName = temp / "other name";
    ASSERT_EQ(::link(old.c_str(), otherName.c_str()), 0);
    mode_t savedMask = ::umask(0);
    CopyFilesTask task({shortSource, freshSource}, dest);

    std::string errors = execute(task);
    ::umask(savedMask);

    EXPECT_EQ(errors, "");
    EXPECT_EQ(readFile(old), "new");
    EXPECT_EQ(modeOf(old), 0600u);
    EXPECT_EQ(modeOf(dest + "/fresh"), 0600u);
    EXPECT_EQ(readFile(otherName), "a much longer old content");
    EXPECT_EQ(modeOf(otherName), 0640u);
    EXPECT_THAT(namesIn(dest), ElementsAre("fresh", "short")) << "no temporary name is left behind";
}

TEST_F(CopyFilesTaskTest, TypeAndCreatorCodesCarryOverAndTheCopysOtherFinderInformationStaysItsOwn) {
    std::string withCodes = temp.write("src/withcodes", "x");
    std::string plain = temp.write("src/plain", "y");
    platform::finderinfo::FinderInfoBytes block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(0x40 + i);
    std::string dest = temp.mkdir("dest");
    // Both copies exist already, and the sources and the old copies all have Finder flags of their
    // own: a new copy takes none of them.
    std::string oldWithCodes = temp.write("dest/withcodes", "old");
    std::string oldPlain = temp.write("dest/plain", "old");
    for (const auto& path : {withCodes, plain, oldWithCodes, oldPlain})
        ASSERT_EQ(::setxattr(path.c_str(), platform::finderinfo::FINDER_INFO_ATTRIBUTE, block.data(),
                             block.size(), 0),
                  0);
    FileTypeCreatorUtils::setFileTypeAndCreator(
        withCodes,
        install::utils::TypeCreator{FileTypeCreatorUtils::code("TAG "), FileTypeCreatorUtils::code("VRN2")});
    FileTypeCreatorUtils::setFileTypeAndCreator(plain, install::utils::TypeCreator{0, 0});
    CopyFilesTask task({withCodes, plain}, dest);

    execute(task);

    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(oldWithCodes),
              (install::utils::TypeCreator{FileTypeCreatorUtils::code("TAG "),
                                           FileTypeCreatorUtils::code("VRN2")}));
    // A source without codes gives its copy a pair of zeros, not the old copy's codes.
    EXPECT_EQ(FileTypeCreatorUtils::getFileTypeAndCreator(oldPlain), (install::utils::TypeCreator{0, 0}));
    for (const auto& path : {oldWithCodes, oldPlain}) {
        platform::finderinfo::FinderInfoBytes after{};
        ASSERT_EQ(
            ::getxattr(path.c_str(), platform::finderinfo::FINDER_INFO_ATTRIBUTE, after.data(), after.size()),
            32);
        EXPECT_TRUE(std::all_of(after.begin() + 8, after.end(), [](std::uint8_t b) { return b == 0; }))
            << path;
    }
}

TEST_F(CopyFilesTaskTest, ASourceThatCannotBeReadIsTracedAndSkippedAndVerifyNamesItsMissingCopy) {
    std::string present = temp.write("src/present", "here");
    std::string missing = temp / "src/absent";
    std::string last = temp.write("src/last", "last one");
    std::string dest = temp.mkdir("dest");
    CopyFilesTask task({present, missing, last}, dest);

    std::string errors = execute(task);

    EXPECT_THAT(status.texts("message"),
                ElementsAre("Copying file: present", "Copying file: absent", "Copying file: last"));
    EXPECT_THAT(errors, HasSubstr("IoError"));
    EXPECT_THAT(errors, HasSubstr(missing));
    EXPECT_EQ(readFile(dest + "/last"), "last one");
    status.lines.clear();
    EXPECT_FALSE(task.verify());
    EXPECT_THAT(status.texts("debug"), ElementsAre(dest + "/absent does not exist."));
}

TEST_F(CopyFilesTaskTest, AFolderThatCannotBeCreatedFailsEveryFileAndVerifyNamesTheFirst) {
    std::string a = temp.write("src/a", "a");
    std::string b = temp.write("src/b", "b");
    temp.write("blocker", "a file where the folder's parent should be");
    std::string dest = temp / "blocker/tags";
    CopyFilesTask task({a, b}, dest);

    std::string errors = execute(task);

    EXPECT_THAT(errors, HasSubstr(dest + "/a"));
    EXPECT_THAT(errors, HasSubstr(dest + "/b"));
    status.lines.clear();
    EXPECT_FALSE(task.verify());
    EXPECT_THAT(status.texts("debug"), ElementsAre(dest + "/a does not exist."));
}

TEST_F(CopyFilesTaskTest, VerifyNamesOnlyTheFirstCopyWhoseLengthDiffersFromItsSourceNow) {
    std::string a = temp.write("src/a", "aaaa");
    std::string b = temp.write("src/b", "bbbb");
    std::string c = temp.write("src/c", "cccc");
    std::string dest = temp.mkdir("dest");
    CopyFilesTask task({a, b, c}, dest);
    execute(task);
    EXPECT_TRUE(task.verify());

    temp.write("src/b", "bbbbbb");
    temp.write("src/c", "c");
    status.lines.clear();
    EXPECT_FALSE(task.verify());
    EXPECT_THAT(status.texts("debug"), ElementsAre(dest + "/b has incorrect length."));
}

// The helper copies as root into a folder that others may write: whatever they put at a copy's name
// is replaced by the copy and never opened, neither written through (a link, a second name of a file
// elsewhere) nor waited on (a FIFO), nor sent the copy's bytes (a device, a socket).
TEST_F(CopyFilesTaskTest, WhateverStandsWhereACopyGoesIsReplacedNeverWrittenInto) {
    std::string source = temp.write("src/tag", "tag content");
    std::string outside = temp.mkdir("outside");
    std::string victim = temp.write("outside/victim", "must stay as it is");
    std::string fifo = temp / "outside/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string before = testsupport::treeState(outside);
    struct Case {
        const char* what;
        std::function<bool(const std::string& at)> make;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [&](const std::string& at) { return ::symlink(victim.c_str(), at.c_str()) == 0; }},
        {"a second name of a file elsewhere",
         [&](const std::string& at) { return ::link(victim.c_str(), at.c_str()) == 0; }},
        {"a second name of a FIFO elsewhere",
         [&](const std::string& at) { return ::link(fifo.c_str(), at.c_str()) == 0; }},
        {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; }},
        {"a socket",
         [](const std::string& at) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at.c_str());
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
        {"a device",
         [](const std::string& at) { return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !testsupport::runningAsRoot())
            continue;
        SCOPED_TRACE(c.what);
        std::string dest = temp.mkdir(std::string("dest ") + c.what);
        std::string at = dest + "/tag";
        ASSERT_TRUE(c.make(at));
        // Held open without waiting, so that a writer would not block: what it wrote would be here.
        int reader = -1;
        if (std::filesystem::is_fifo(std::filesystem::symlink_status(at))) {
            ASSERT_GE(reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
        }
        CopyFilesTask task({source}, dest);

        EXPECT_EQ(execute(task), "");

        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "written into the FIFO";
            ::close(reader);
        }
        // Read only once it is known to be a file: opening a FIFO left in place would wait for good.
        ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(at)));
        EXPECT_EQ(readFile(at), "tag content");
        EXPECT_THAT(namesIn(dest), ElementsAre("tag"));
        EXPECT_TRUE(task.verify());
        EXPECT_EQ(testsupport::treeState(outside), before);
    }
}

// Only a folder cannot be replaced by a file: that copy fails, the folder stays as it was, and the
// file made for the copy is not left behind.
TEST_F(CopyFilesTaskTest, AFolderWhereACopyGoesFailsThatCopyAndLeavesNothingBehind) {
    std::string source = temp.write("src/tag", "tag content");
    std::string other = temp.write("src/other", "other");
    std::string dest = temp.mkdir("dest");
    temp.write("dest/tag/inside", "kept");
    CopyFilesTask task({source, other}, dest);

    std::string errors = execute(task);

    EXPECT_THAT(errors, HasSubstr(dest + "/tag: cannot put the copy in place"));
    EXPECT_EQ(readFile(dest + "/tag/inside"), "kept");
    EXPECT_EQ(readFile(dest + "/other"), "other");
    EXPECT_THAT(namesIn(dest), ElementsAre("other", "tag"));
}

TEST_F(CopyFilesTaskTest, SizeIsTheSumOfTheSourcesNowWithMissingOnesCountingNothing) {
    std::string a = temp.write("src/a", std::string(1000, 'a'));
    std::string b = temp.write("src/b", std::string(24, 'b'));
    CopyFilesTask task({a, temp / "src/none", b}, temp / "dest");
    EXPECT_EQ(task.getSize(), 1024);
    temp.write("src/b", std::string(48, 'b'));
    EXPECT_EQ(task.getSize(), 1048);
}

TEST_F(CopyFilesTaskTest, TravelsAsItsSourcesAndFolderWithNoCounters) {
    const install::engine::TaskWireForm* form =
        install::engine::TaskWireRegistry::instance().byTag("CopyFilesTask");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->type, std::type_index(typeid(CopyFilesTask)));
    EXPECT_EQ(form->fields, (std::vector<std::pair<std::string, install::engine::WireForm>>{
                                {"sources", install::engine::WireForm::FileList},
                                {"destDir", install::engine::WireForm::File},
                                {"copiedBytes", install::engine::WireForm::Nothing}}));

    std::string source = temp.write("src/a", "abc");
    CopyFilesTask sent({source, "/cd/tags/b"}, temp / "dest");
    execute(sent); // counters exist now, and still do not travel
    auto fields = form->encode(sent);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_THAT(fields[0].files, ElementsAre(source, "/cd/tags/b"));
    EXPECT_EQ(fields[1].text, temp / "dest");
    EXPECT_EQ(fields[2].form, install::engine::WireForm::Nothing);

    auto received = std::dynamic_pointer_cast<CopyFilesTask>(form->decode(std::move(fields)));
    ASSERT_NE(received, nullptr);
    EXPECT_THAT(received->sources(), ElementsAre(source, "/cd/tags/b"));
    EXPECT_EQ(received->destDir(), temp / "dest");
    EXPECT_TRUE(received->listeners().empty());
    EXPECT_EQ(received->copiedBytes(temp / "dest/a"), std::nullopt);
}

class CopyFilesTaskEscalationTest : public CopyFilesTaskTest {
protected:
    void SetUp() override {
        if (!testsupport::runningAsRoot())
            GTEST_SKIP() << "needs root to check as an unprivileged user";
        // The temporary folder itself must be reachable by the unprivileged user.
        ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
    }

    // mustEscalate as nobody: its answer, and the lines it wrote.
    std::pair<bool, std::string> escalateAsNobody(CopyFilesTask& task) {
        std::string errors;
        bool answer = testsupport::asNobody([&] { return task.mustEscalate(); }, &errors);
        return {answer, errors};
    }
};

TEST_F(CopyFilesTaskEscalationTest, AMissingFolderUnderAnUnwritableOneNamesTheExistingFolder) {
    std::string locked = temp.mkdir("locked");
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    std::string source = temp.write("src/a", "a");
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    ASSERT_EQ(::chmod((temp / "src").c_str(), 0755), 0);
    CopyFilesTask task({source}, locked + "/game/tags");

    EXPECT_EQ(escalateAsNobody(task), std::make_pair(true, locked + " not writeable, must escalate.\n"));
}

TEST_F(CopyFilesTaskEscalationTest, AnUnreadableSourceIsTheFirstOneNamed) {
    std::string open = temp.mkdir("open");
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    std::string readable = temp.write("src/readable", "r");
    std::string secret1 = temp.write("src/secret1", "s");
    std::string secret2 = temp.write("src/secret2", "s");
    ASSERT_EQ(::chmod((temp / "src").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(readable.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(secret1.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(secret2.c_str(), 0600), 0);
    CopyFilesTask task({readable, secret1, secret2}, open + "/tags");

    EXPECT_EQ(escalateAsNobody(task), std::make_pair(true, secret1 + " not readable, must escalate.\n"));
}

TEST_F(CopyFilesTaskEscalationTest, AWritableFolderAndReadableSourcesNeedNothingAndSayNothing) {
    std::string open = temp.mkdir("open");
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    std::string readable = temp.write("src/readable", "r");
    ASSERT_EQ(::chmod((temp / "src").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(readable.c_str(), 0644), 0);
    CopyFilesTask task({readable}, open + "/new/tags");

    EXPECT_EQ(escalateAsNobody(task), std::make_pair(false, std::string()));
}

} // namespace
