#include "install/engine/UnpackPayloadTask.h"

#include "install/engine/ExtractArchiveTask.h"
#include "install/engine/LzmaFixtures.h"
#include "install/engine/ProgressListener.h"
#include "install/engine/StatusRecorder.h"
#include "install/engine/TaskListReader.h"
#include "install/engine/TaskListWriter.h"
#include "install/engine/TaskWireForm.h"
#include "install/engine/TemporaryZipFile.h"
#include "install/engine/ZipFixtures.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/IoError.h"
#include "install/utils/MemoryInputStream.h"
#include "install/utils/PathUtils.h"
#include "support/AsNobody.h"
#include "support/CaptureStderr.h"
#include "support/ReadGate.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <utility>

namespace {

using install::engine::TemporaryZipFile;
using install::engine::UnpackPayloadTask;
using install::engine::WireField;
using install::utils::IoError;
using install::utils::PathUtils;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testsupport::ZipEntryFixture;

struct ProgressRecorder : install::engine::ProgressListener {
    std::vector<std::int32_t> reports;
    void progressChanged(std::int32_t units) override { reports.push_back(units); }
};

// Who the extracted entries are given to: a user other than the one running, where the suite can.
std::string entryOwner() {
    if (testsupport::runningAsRoot())
        return "nobody";
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : "root";
}

unsigned entryOwnerUid() {
    return testsupport::runningAsRoot() ? testsupport::nobodyUid() : ::geteuid();
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

class UnpackPayloadTaskTest : public testing::Test {
protected:
    testsupport::TempDir temp;
    std::unique_ptr<install::fileops::FileOperationRunner> runner =
        install::fileops::PlatformFileOperationRunner::create(install::utils::directLauncher());
    testsupport::StatusRecorder status;
    std::string payload = temp / "required.zip.7z";
    std::string dest = temp.mkdir("Vorn II");
    std::vector<std::shared_ptr<UnpackPayloadTask>> made;

    ~UnpackPayloadTaskTest() override {
        // A failed decoding leaves its temporary zip behind on purpose; the suite does not.
        for (const auto& task : made)
            if (task->tempZipPath())
                ::unlink(task->tempZipPath()->c_str());
    }

    // Writes the payload: a zip of the entries, packed by xz. Answers the zip's bytes.
    std::string writePayload(const std::vector<ZipEntryFixture>& entries) {
        std::string zip = temp / "build.zip";
        testsupport::writeZipWithLibzip(zip, entries);
        temp.write("required.zip.7z", testsupport::xzLzma(zip));
        return testsupport::readFile(zip);
    }

    std::shared_ptr<UnpackPayloadTask> track(std::shared_ptr<UnpackPayloadTask> task) {
        task->addStatusListener(&status);
        made.push_back(task);
        return task;
    }

    std::shared_ptr<UnpackPayloadTask> construct(const std::string& path) {
        return track(std::make_shared<UnpackPayloadTask>(path, dest, entryOwner(), "777"));
    }

    // The task as the helper receives it: no construction step runs, so the payload is not read.
    std::shared_ptr<UnpackPayloadTask> received(const std::string& path, std::int64_t size,
                                                std::optional<std::string> tempZip = std::nullopt) {
        const auto* form = install::engine::TaskWireRegistry::instance().byTag("UnpackPayloadTask");
        if (!form)
            throw std::logic_error("UnpackPayloadTask is not in the wire catalog");
        std::vector<WireField> fields{
            WireField::textValue(path),  WireField::file(dest), WireField::optionalText(std::move(tempZip)),
            WireField::nothing(),        WireField::nothing(),  WireField::textValue(entryOwner()),
            WireField::textValue("777"), WireField::int64(size)};
        return track(std::dynamic_pointer_cast<UnpackPayloadTask>(form->decode(std::move(fields))));
    }

    // Runs execute; answers the error's message (none when it returned) and the error output.
    std::pair<std::optional<std::string>, std::string> execute(UnpackPayloadTask& task) {
        testsupport::CaptureStderr capture;
        std::optional<std::string> error;
        try {
            task.execute(*runner);
        } catch (const IoError& e) {
            error = e.what();
        }
        return {error, capture.text()};
    }
};

TEST_F(UnpackPayloadTaskTest, ConstructionReadsTheUnpackedSizeOrFails) {
    std::string zip = writePayload({{"readme.txt", "read me"}});
    EXPECT_EQ(construct(payload)->unpackedSize(), -1) << "xz states no size";
    EXPECT_EQ(construct(payload)->getSize(), -1);

    temp.write("stated.zip.7z", testsupport::withStatedSize(testsupport::readFile(payload), 4321));
    EXPECT_EQ(construct(temp / "stated.zip.7z")->unpackedSize(), 4321);
    EXPECT_EQ(construct(temp / "stated.zip.7z")->getSize(), 4321);

    temp.write("short.zip.7z", testsupport::readFile(payload).substr(0, 12));
    try {
        construct(temp / "short.zip.7z");
        ADD_FAILURE() << "a 12-byte payload was taken";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Can't read stream size");
    }
    EXPECT_THROW(construct(temp / "missing.zip.7z"), IoError);
}

TEST_F(UnpackPayloadTaskTest, AnUnknownSizeIsReadAgainWhenAskedFor) {
    writePayload({{"readme.txt", "read me"}});
    auto task = construct(payload);
    std::string stream = testsupport::readFile(payload);
    temp.write("required.zip.7z", testsupport::withStatedSize(stream, 777));
    EXPECT_EQ(task->getSize(), 777);
    EXPECT_EQ(task->unpackedSize(), 777);

    temp.write("required.zip.7z", stream);
    auto unknown = construct(payload);
    ::unlink(payload.c_str());
    testsupport::CaptureStderr capture;
    EXPECT_EQ(unknown->getSize(), -1);
    EXPECT_THAT(capture.text(), HasSubstr("IoError: " + payload));
}

TEST_F(UnpackPayloadTaskTest, TheTaskTravelsWithItsFieldsAndWithoutItsRunningState) {
    const std::string text = testsupport::readFile(std::string(VORN_SOURCE_DIR) +
                                                   "/tests/fuzz/corpus/TaskListReaderFuzz/unpack-payload");
    install::utils::MemoryInputStream in(text);
    install::engine::TaskList tasks = install::engine::TaskListReader().read(in);

    ASSERT_EQ(tasks.size(), 1u);
    auto task = std::dynamic_pointer_cast<UnpackPayloadTask>(tasks[0]);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->payloadPath(), "/Applications/Vorn II Installer.app/Contents/Resources/required.zip.7z");
    EXPECT_EQ(task->destDir(), "/Applications/Vorn II");
    EXPECT_EQ(task->owner(), "root");
    EXPECT_EQ(task->mode(), "777");
    EXPECT_EQ(task->unpackedSize(), 158334976);
    EXPECT_FALSE(task->tempZipPath());
    EXPECT_FALSE(task->decodedBytes());
    EXPECT_FALSE(task->verify());
    EXPECT_TRUE(task->listeners().empty());
    // What the interface writes for such a task is exactly that text.
    EXPECT_EQ(install::engine::TaskListWriter().text(tasks), text);
}

TEST_F(UnpackPayloadTaskTest, ExecuteUnpacksGivesOwnerAndModeAndRemovesTheTemporaryZip) {
    std::string map = testsupport::repetitiveText(200000);
    writePayload({{"Vorn II.app", "", ZipEntryFixture::Folder},
                  {"Vorn II.app/Contents", "", ZipEntryFixture::Folder},
                  {"Vorn II.app/Contents/Info.plist", "<plist/>"},
                  {"maps/level1.map", map},
                  {"maps/empty.map", ""},
                  {"__MACOSX/._maps", "resource fork"}});
    auto task = construct(payload);
    EXPECT_FALSE(task->decodedBytes());

    auto [error, errors] = execute(*task);

    ASSERT_FALSE(error) << *error;
    EXPECT_THAT(status.texts("message"),
                ElementsAre("Extracting files", "Changing file permissions", "Cleaning Up"));
    // The tasks it runs itself have no listener: the extraction's line goes to the error output.
    EXPECT_THAT(errors, HasSubstr("Writing files\n"));
    EXPECT_FALSE(task->decodedBytes());
    EXPECT_EQ(testsupport::readFile(dest + "/maps/level1.map"), map);
    EXPECT_FALSE(PathUtils::exists(dest + "/__MACOSX"));
    for (const char* entry : {"Vorn II.app", "Vorn II.app/Contents", "Vorn II.app/Contents/Info.plist",
                              "maps/level1.map", "maps/empty.map"}) {
        struct stat st = statOf(dest + "/" + entry);
        EXPECT_EQ(st.st_uid, entryOwnerUid()) << entry;
        EXPECT_EQ(st.st_mode & 07777, 0777u) << entry;
    }
    ASSERT_TRUE(task->tempZipPath());
    EXPECT_THAT(*task->tempZipPath(), StartsWith("/tmp/required.zip.7z"));
    EXPECT_THAT(*task->tempZipPath(), testing::EndsWith(".zip"));
    EXPECT_EQ(task->tempZipPath()->size(), std::string("/tmp/required.zip.7z").size() + 6 + 4);
    EXPECT_FALSE(PathUtils::exists(*task->tempZipPath()));
    ASSERT_TRUE(task->extractTask());
    EXPECT_EQ(task->extractTask()->expectedFiles().size(), 5u);
    EXPECT_EQ(task->extractTask()->totalSize(), static_cast<std::int64_t>(8 + map.size() + 13));

    status.lines.clear();
    EXPECT_TRUE(task->verify());
    EXPECT_THAT(status.lines, IsEmpty());
}

TEST_F(UnpackPayloadTaskTest, VerifyIsFalseBeforeExecuteAndForAZipThatPromisesNothing) {
    writePayload({{"__MACOSX/._a", std::string(100, 'a')}, {"__MACOSX/._b", "bb"}});
    auto task = construct(payload);
    EXPECT_FALSE(task->verify());

    auto [error, errors] = execute(*task);
    ASSERT_FALSE(error) << *error;
    EXPECT_FALSE(PathUtils::exists(*task->tempZipPath()));
    EXPECT_FALSE(task->verify());
}

TEST_F(UnpackPayloadTaskTest, BrokenPayloadsEndExecuteWithTheirMessageAndLeaveTheTemporaryZip) {
    std::string zip = writePayload({{"maps/level1.map", testsupport::repetitiveText(100000)}});
    const std::string stream = testsupport::readFile(payload);
    const auto zipSize = static_cast<std::int64_t>(zip.size());
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {stream.substr(0, 4), "input .lzma file is too short"},
        {stream.substr(0, 9), "Can't read stream size"},
        {testsupport::withProperties(stream, 225), "Incorrect stream properties"},
        {testsupport::withDictionarySize(stream, 0x80000000u), "Incorrect stream properties"},
        {stream.substr(0, stream.size() / 2), "Error in data stream"},
        {testsupport::withStatedSize(stream.substr(0, stream.size() - 100), zipSize), "Error in data stream"},
        {testsupport::withStatedSize(stream, zipSize + 1), "Error in data stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + ", " + std::to_string(c.bytes.size()) + " bytes");
        temp.write("required.zip.7z", c.bytes);
        auto task = received(payload, zipSize);
        status.lines.clear();

        auto [error, errors] = execute(*task);

        ASSERT_TRUE(error) << "execute returned";
        EXPECT_EQ(*error, c.message);
        EXPECT_THAT(errors, HasSubstr("install::utils::IoError: " + c.message + "\n"));
        EXPECT_THAT(status.texts("message"), ElementsAre("Extracting files"));
        EXPECT_FALSE(task->decodedBytes());
        ASSERT_TRUE(task->tempZipPath());
        EXPECT_THAT(*task->tempZipPath(), StartsWith("/tmp/required.zip.7z"));
        EXPECT_TRUE(PathUtils::isRegularFile(*task->tempZipPath())) << "the temporary zip stays";
        EXPECT_LT(PathUtils::length(*task->tempZipPath()), zipSize + 1);
        EXPECT_THAT(PathUtils::list(dest), IsEmpty()) << "nothing is extracted";
        EXPECT_FALSE(task->extractTask());
        EXPECT_FALSE(task->verify());
    }
}

TEST_F(UnpackPayloadTaskTest, APayloadThatCannotBeOpenedEndsExecuteToo) {
    auto task = received(temp / "missing.zip.7z", 100);
    auto [error, errors] = execute(*task);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, StartsWith(temp / "missing.zip.7z"));
    EXPECT_THAT(errors, HasSubstr("IoError: " + temp / "missing.zip.7z"));
    EXPECT_TRUE(PathUtils::exists(*task->tempZipPath()));
}

// The helper reads the payload as root from wherever its task list says: a link there could lead to
// a file only root may read, a FIFO could feed it what its writer likes, or hold it up for good. Each
// is refused as a payload that cannot be read, before a byte of it is decoded.
TEST_F(UnpackPayloadTaskTest, APayloadThatIsNotARegularFileOfItsOwnIsRefusedUnread) {
    const std::string zip = writePayload({{"secret.txt", "root's secret\n"}});
    const std::string real = payload;
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> make;
        const char* why;
    };
    int fedFifo = -1;
    const Case cases[] = {
        {"a link to a real payload",
         [&](const std::string& at) { ASSERT_EQ(::symlink(real.c_str(), at.c_str()), 0); },
         "a symbolic link; not following it"},
        {"a link to an endless device",
         [](const std::string& at) { ASSERT_EQ(::symlink("/dev/zero", at.c_str()), 0); },
         "a symbolic link; not following it"},
        // Open at both ends and already holding a whole payload, so that reading it would not block.
        {"a FIFO fed with a payload",
         [&](const std::string& at) {
             ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
             fedFifo = ::open(at.c_str(), O_RDWR | O_CLOEXEC);
             ASSERT_GE(fedFifo, 0);
             const std::string stream = testsupport::readFile(real);
             ASSERT_EQ(::write(fedFifo, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
         },
         "not a regular file; not reading it"},
        {"a folder", [](const std::string& at) { ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); },
         "not a regular file; not reading it"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / ("payload" + std::to_string(++made) + ".zip.7z");
        c.make(path);
        auto task = received(path, static_cast<std::int64_t>(zip.size()));

        auto [error, errors] = execute(*task);

        EXPECT_EQ(error.value_or("execute returned"), path + ": " + c.why);
        EXPECT_THAT(errors, HasSubstr("install::utils::IoError: " + path + ": " + c.why + "\n"));
        EXPECT_EQ(task->tempZipPath() ? PathUtils::length(*task->tempZipPath()) : -1, 0)
            << "nothing was decoded";
        EXPECT_THAT(PathUtils::list(dest), IsEmpty()) << "nothing is extracted";
        if (fedFifo >= 0)
            ::close(std::exchange(fedFifo, -1));
    }
}

class UnpackPayloadTaskTempFolderTest : public UnpackPayloadTaskTest {
protected:
    std::string zips = temp.mkdir("tmp");
    void SetUp() override { TemporaryZipFile::setFolder(zips); }
    void TearDown() override { TemporaryZipFile::setFolder(std::nullopt); }
};

TEST_F(UnpackPayloadTaskTempFolderTest, PatternCharactersOfThePayloadNameStayOutOfTheZipName) {
    writePayload({{"readme.txt", "read me"}});
    std::string odd = temp / "we[ir]d*?\\.zip.7z";
    ASSERT_EQ(::rename(payload.c_str(), odd.c_str()), 0);
    auto task = construct(odd);

    auto [error, errors] = execute(*task);

    ASSERT_FALSE(error) << *error;
    EXPECT_THAT(*task->tempZipPath(), StartsWith(zips + "/we_ir]d___.zip.7z"));
    // The extraction tool found the archive by that name.
    EXPECT_EQ(testsupport::readFile(dest + "/readme.txt"), "read me");
    EXPECT_TRUE(task->verify());
    EXPECT_THAT(PathUtils::list(zips), IsEmpty());
}

TEST_F(UnpackPayloadTaskTempFolderTest, ARememberedZipIsReusedOnlyWhileItIsAPlainFileOfThisUser) {
    writePayload({{"readme.txt", "read me"}});
    std::string victim = temp.write("victim", "precious");
    std::string link = zips + "/required.zip.7zLINKED.zip";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    auto throughLink = received(payload, -1, link);

    auto [error, errors] = execute(*throughLink);

    ASSERT_FALSE(error) << *error;
    EXPECT_NE(*throughLink->tempZipPath(), link);
    EXPECT_EQ(testsupport::readFile(victim), "precious");
    EXPECT_TRUE(throughLink->verify());

    // A file the helper made earlier is written from its start again.
    std::string earlier = temp.write("tmp/required.zip.7zEARLY1.zip", std::string(100000, 'x'));
    auto again = received(payload, -1, earlier);
    auto [error2, errors2] = execute(*again);
    ASSERT_FALSE(error2) << *error2;
    EXPECT_EQ(*again->tempZipPath(), earlier);
    EXPECT_TRUE(again->verify());
    EXPECT_FALSE(PathUtils::exists(earlier));
}

TEST_F(UnpackPayloadTaskTest, OwnerAndModeReachALinkItselfNeverWhatItLeadsTo) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to give entries to another user";
    std::string outside = temp.write("outside/secret", "not for everyone");
    ASSERT_EQ(::chmod(outside.c_str(), 0600), 0);
    writePayload({{"inside.txt", "in"}, {"escape", outside, ZipEntryFixture::Link}});
    auto task = construct(payload);

    auto [error, errors] = execute(*task);

    ASSERT_FALSE(error) << *error;
    ASSERT_TRUE(S_ISLNK(statOf(dest + "/escape").st_mode)) << "the link was extracted";
    EXPECT_EQ(statOf(outside).st_uid, 0u);
    EXPECT_EQ(statOf(outside).st_mode & 07777, 0600u);
    EXPECT_EQ(statOf(dest + "/escape").st_uid, testsupport::nobodyUid()) << "the link itself";
    EXPECT_EQ(statOf(dest + "/inside.txt").st_uid, testsupport::nobodyUid());
    EXPECT_TRUE(task->verify());
}

TEST_F(UnpackPayloadTaskTest, TheProbeCountsWhole512ByteUnitsOfTheUnpackedSize) {
    temp.write("required.zip.7z", std::string(13, '\0'));
    const std::pair<std::int64_t, std::int32_t> cases[] = {{1000, 1}, {511, 0}, {512, 1}, {0, 0}, {-1, 0}};
    for (const auto& [size, units] : cases) {
        ProgressRecorder progress;
        EXPECT_EQ(received(payload, size)->createWorkItem(progress)->getUnits(), units) << size;
    }
}

TEST_F(UnpackPayloadTaskTest, TheProbeReportsOnlyWhileDecodingAndOnlyWhatChanged) {
    // Noise, which no encoder shrinks, so that every piece of the stream decodes to about as many
    // bytes. Each read the task makes is held until the test lets it through, so each batch of
    // samples falls between two reads, while the decoded count holds still.
    std::string zip = writePayload({{"noise.bin", testsupport::randomBytes(1 << 20, 4)}});
    auto task = received(payload, static_cast<std::int64_t>(zip.size()));
    ProgressRecorder progress;
    auto probe = task->createWorkItem(progress);
    EXPECT_EQ(probe->getUnits(), static_cast<std::int32_t>(zip.size() / 512));

    probe->run();
    EXPECT_THAT(progress.reports, IsEmpty()) << "no decoding runs yet";

    testsupport::CaptureStderr capture;
    std::optional<std::string> failure;
    testsupport::ReadGate gate([&] {
        try {
            task->execute(*runner);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    });
    // The first read is the stream's header: the decoder is made and has decoded nothing.
    ASSERT_TRUE(gate.nextRead()) << gate.error();
    for (int i = 0; i < 3; ++i)
        probe->run();
    EXPECT_THAT(progress.reports, IsEmpty()) << "0 decoded bytes are not reported";

    std::int32_t lastReported = 0;
    int moves = 0;
    while (gate.nextRead()) {
        const std::optional<std::int64_t> decoded = task->decodedBytes();
        const std::size_t before = progress.reports.size();
        // Many samples at each stage: only the first that finds a new figure reports it.
        for (int i = 0; i < 1000; ++i)
            probe->run();
        if (!decoded) {
            // The extraction reads the zip: decoding has ended.
            EXPECT_EQ(progress.reports.size(), before) << "nothing once the decoding has ended";
            break;
        }
        const auto units = static_cast<std::int32_t>(*decoded / 512);
        if (units == lastReported) {
            EXPECT_EQ(progress.reports.size(), before) << "an unchanged figure is not reported again";
            continue;
        }
        ASSERT_EQ(progress.reports.size(), before + 1) << "a new figure is reported once";
        EXPECT_EQ(progress.reports.back(), units);
        EXPECT_LE(units, probe->getUnits());
        lastReported = units;
        ++moves;
    }
    gate.release();
    std::string errors = capture.text();
    ASSERT_FALSE(failure) << *failure << "\n" << errors;
    EXPECT_GT(moves, 1) << "the decoding was seen at several stages";

    std::size_t reported = progress.reports.size();
    probe->run();
    EXPECT_EQ(progress.reports.size(), reported) << "nothing once the decoding has ended";
    EXPECT_TRUE(task->verify());

    EXPECT_FALSE(probe->isFinished());
    probe->stop(false);
    EXPECT_TRUE(probe->isFinished());
}

class UnpackPayloadTaskEscalationTest : public UnpackPayloadTaskTest {
protected:
    void SetUp() override {
        if (!testsupport::runningAsRoot())
            GTEST_SKIP() << "needs root to check as an unprivileged user";
        ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
        temp.write("required.zip.7z", std::string(13, '\0'));
    }

    void chmod(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

    // mustEscalate as nobody, for a task with no listener: its answer and the lines it wrote.
    std::pair<bool, std::string> escalateAsNobody(const std::string& folder) {
        auto task = std::make_shared<UnpackPayloadTask>(payload, folder, "nobody", "777");
        std::string errors;
        bool answer = testsupport::asNobody([&] { return task->mustEscalate(); }, &errors);
        return {answer, errors};
    }
};

TEST_F(UnpackPayloadTaskEscalationTest, AMissingFolderAsksOnlyWhetherItsParentIsWritable) {
    std::string open = temp.mkdir("open");
    chmod(open, 0777);
    std::string locked = temp.mkdir("locked");
    chmod(locked, 0755);

    EXPECT_EQ(escalateAsNobody(open + "/Vorn II"), std::make_pair(false, std::string()));
    EXPECT_EQ(escalateAsNobody(locked + "/Vorn II"), std::make_pair(true, std::string()));
    EXPECT_EQ(escalateAsNobody(open + "/missing/Vorn II"), std::make_pair(true, std::string()));
}

TEST_F(UnpackPayloadTaskEscalationTest, TheFirstUnwritableEntryIsNamedWithEachFolderAboveIt) {
    for (const char* folder : {"Vorn II/maps", "Vorn II/maps/deep"})
        chmod(temp.mkdir(folder), 0777);
    chmod(dest, 0777);
    chmod(temp.write("Vorn II/maps/deep/level1.map", "map"), 0644);

    auto [answer, errors] = escalateAsNobody(dest);

    EXPECT_TRUE(answer);
    EXPECT_EQ(errors, dest + "/maps/deep/level1.map not writeable, must escalate.\n" + dest +
                          "/maps/deep not writeable, must escalate.\n" + dest +
                          "/maps not writeable, must escalate.\n");

    chmod(dest + "/maps/deep/level1.map", 0666);
    EXPECT_EQ(escalateAsNobody(dest), std::make_pair(false, std::string()));
    chmod(dest, 0755);
    EXPECT_EQ(escalateAsNobody(dest), std::make_pair(true, std::string()))
        << "the folder itself is never named";
}

TEST_F(UnpackPayloadTaskEscalationTest, LinksThatLeadBackUpTheTreeEndTheWalk) {
    chmod(dest, 0777);
    chmod(temp.mkdir("Vorn II/maps"), 0777);
    ASSERT_EQ(::symlink("..", (dest + "/maps/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (dest + "/maps/here").c_str()), 0);
    ASSERT_EQ(::symlink(dest.c_str(), (dest + "/maps/top").c_str()), 0);
    ASSERT_EQ(::symlink("maps", (dest + "/sideways").c_str()), 0);

    EXPECT_EQ(escalateAsNobody(dest), std::make_pair(false, std::string()));

    chmod(temp.write("Vorn II/maps/locked.map", "map"), 0644);
    auto [answer, errors] = escalateAsNobody(dest);
    EXPECT_TRUE(answer);
    EXPECT_THAT(errors, HasSubstr("/locked.map not writeable, must escalate.\n"));
}

} // namespace
