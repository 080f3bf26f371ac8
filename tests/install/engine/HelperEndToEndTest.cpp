// The real helper executable, started through launchHelper and read with the record reader, as the
// installation page does: whole installations from plans, and the ways a run can go wrong.

#include "HelperFixture.h"
#include "HelperRun.h"
#include "InstalledPayload.h"
#include "RecordSequence.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/ChildProcess.h"
#include "install/utils/FileTypeCreatorUtils.h"
#include "install/utils/PayloadArchive.h"
#include "support/AsNobody.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

namespace {

using namespace install::engine;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::DEMO_CD;
using testsupport::expectInstalled;
using testsupport::expectOwnerAndMode;
using testsupport::HelperRun;
using testsupport::RecordSequence;
using testsupport::REQUIRED;
using testsupport::runHelper;
using testsupport::TempDir;
using testsupport::temporaryZips;
using testsupport::TOOLS;

namespace fs = std::filesystem;

// Follows the "P" record of each task in the expected sequences, also for tasks that show no other
// line.
constexpr const char* VERIFYING = "D Verifying...";

// The bytes are summed before the division, so rounding down happens once for the whole copy. Five
// files of 1500 bytes make 7500 / 1024 = 7 units, where rounding each file would give 5.
std::int32_t copyUnits(const std::string& cd) {
    std::int64_t bytes = 0;
    for (const auto& name : InstallPlan::TAG_FILES)
        bytes += static_cast<std::int64_t>(fs::file_size(cd + "/tags/" + name));
    return static_cast<std::int32_t>(bytes / 1024);
}

// Unpacking is counted in units of 512 unpacked bytes, rounded down, while copying uses 1024. Only
// the archive's recorded size is needed, so this also works for a payload whose data is damaged
// further on.
std::int32_t payloadUnits(const std::string& payload) {
    return static_cast<std::int32_t>(install::utils::PayloadArchive(payload).getUnpackedSize() / 512);
}

// An unpacking task's records after `done` units: its title, its three lines, its probe while it
// decodes, and its units done.
void addUnpack(RecordSequence& sequence, const std::string& title, std::int32_t& done, std::int32_t units) {
    // The probe's range must be taken before `done` moves on. With `done` at 3 and 10 units, the
    // probe may report from 3 to 13, and the closing record is "P 13".
    sequence.add("T " + title).probe(done, done + units);
    for (const char* line : {"Extracting files", "Changing file permissions", "Cleaning Up"})
        sequence.add(std::string("G ") + line).add(std::string("D ") + line);
    done += units;
    sequence.add("P " + std::to_string(done)).add(VERIFYING);
}

// For a task that counts as a single unit: `done` is raised first, so a task that starts at 2
// reports "P 3".
void addUnitTask(RecordSequence& sequence, std::int32_t& done) {
    sequence.add("P " + std::to_string(++done)).add(VERIFYING);
}

// The records of an installation from CD into `p`, up to the owner and mode of p/tags; `extraUnits`
// counts tasks the test appends to the plan's list.
RecordSequence fromCdRecords(const std::string& p, bool tools, std::int32_t extraUnits = 0) {
    // The sequence stops short of the final "$", so that a caller can append the records of
    // further tasks before it.
    const std::int32_t C = copyUnits(DEMO_CD), R = payloadUnits(REQUIRED),
                       W = tools ? payloadUnits(TOOLS) : 0;
    RecordSequence sequence;
    // Four tasks count one unit each, the two folders and the two owner and mode settings; the
    // tools add a fifth, the removal. With C = 7, R = 100, no tools and no extra units the total
    // is 111, which is also where `done` must arrive: 2 + 7 + 100 + 2.
    sequence.add("M " + std::to_string((tools ? 5 : 4) + C + R + W + extraUnits));
    std::int32_t done = 0;
    for (const std::string& folder : {p, p + "/tags"}) {
        sequence.add("G Creating directory: " + folder).add("D Creating directory: " + folder);
        addUnitTask(sequence, done);
    }
    sequence.add("T Installing Vorn II from CD").probe(done, done + C);
    for (const auto& name : InstallPlan::TAG_FILES)
        sequence.add("G Copying file: " + name).add("D Copying file: " + name);
    done += C;
    sequence.add("P " + std::to_string(done)).add(VERIFYING);
    if (tools)
        addUnitTask(sequence, done); // the old map-making tools' removal
    addUnpack(sequence, "Installing 1.8.0 Update", done, R);
    if (tools)
        addUnpack(sequence, "Installing Mapmaking Tools", done, W);
    // The owner and mode of the folder and then of its "tags" folder; neither task announces
    // itself with a line.
    addUnitTask(sequence, done);
    addUnitTask(sequence, done);
    return sequence;
}

// The five tag files were copied from the CD with their length and their type and creator codes, and
// kept the bits they were made with.
void expectTagFilesCopied(const std::string& cd, const std::string& tags) {
    bool someCodes = false;
    for (const auto& name : InstallPlan::TAG_FILES) {
        std::string source = cd + "/tags/" + name, copy = tags + "/" + name;
        // A failed ASSERT leaves only this function, and the calling test goes on with its other
        // checks.
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(fs::file_size(copy), fs::file_size(source)) << copy;
        // The codes are optional, and two files without any compare equal. `someCodes` therefore
        // demands at least one source with a nonzero first code; otherwise the comparison could
        // pass without anything having been copied.
        auto codes = install::utils::FileTypeCreatorUtils::getFileTypeAndCreator(source);
        EXPECT_EQ(install::utils::FileTypeCreatorUtils::getFileTypeAndCreator(copy), codes) << copy;
        someCodes = someCodes || (codes && (*codes)[0] != 0);
        expectOwnerAndMode(copy, ::geteuid(), 0600);
    }
    EXPECT_TRUE(someCodes) << "the demo CD's tag files carry codes, so that their copying shows";
}

// The end record and the sequence are checked in all cases, the exit status only when the run has
// one. Status 0 means that the helper finished its protocol, not that the installation worked: a
// run with a failure record "F" passes here too.
void expectProperRun(const HelperRun& run, const RecordSequence& sequence) {
    EXPECT_TRUE(run.ended) << run.readError << "\n" << run.errorOutput;
    EXPECT_THAT(sequence.mismatchIn(run.records), IsEmpty());
    if (run.exitStatus) {
        EXPECT_EQ(*run.exitStatus, 0) << run.errorOutput;
    }
}

using HelperEndToEndTest = testsupport::HelperFixture;

void installFromCd(bool tools) {
    TempDir parent;
    const std::string p = parent / "Vorn II";
    InstallPlan plan(InstallType::FromCd, p, tools);
    plan.cdRoot = DEMO_CD;

    HelperRun run = runHelper(plan.getTasks());

    // The temporary folder can be written by the test's own user, so no task has to escalate and
    // the installed files belong to the effective user.
    EXPECT_FALSE(run.privileged);
    expectProperRun(run, fromCdRecords(p, tools).add("$"));
    expectInstalled(REQUIRED, p, ::geteuid(), 0777);
    if (tools)
        expectInstalled(TOOLS, p, ::geteuid(), 0777);
    else
        EXPECT_FALSE(fs::exists(p + "/Grell.app"));
    expectOwnerAndMode(p, ::geteuid(), 0777);
    expectOwnerAndMode(p + "/tags", ::geteuid(), 0777);
    expectTagFilesCopied(DEMO_CD, p + "/tags");
    EXPECT_THAT(temporaryZips(), IsEmpty());
    // The extraction's own line comes through the helper's error output.
    EXPECT_THAT(run.errorOutput, HasSubstr("Writing files\n"));
}

TEST_F(HelperEndToEndTest, InstallsFromTheCdWithTheMapTools) {
    installFromCd(true);
}

TEST_F(HelperEndToEndTest, InstallsFromTheCdWithoutTheMapTools) {
    installFromCd(false);
}

// An existing installation: the tag files, a saved game, a plug-in of the user's own, and a sample of
// what earlier releases and the old map-making tools left.
std::string seedInstallation(const TempDir& parent) {
    // Only the path is returned; the folder stays in the hands of `parent`, which the caller must
    // keep for as long as it uses the path.
    const std::string p = parent.mkdir("Vorn II");
    for (const auto& name : InstallPlan::TAG_FILES)
        fs::copy_file(DEMO_CD + "/tags/" + name, parent.mkdir("Vorn II/tags") + "/" + name);
    for (const char* kept : {"Saved Games/First Campaign", "plugins/My Own Plugin"})
        parent.write(std::string("Vorn II/") + kept, "the user's");
    for (const char* legacy :
         {"metaservers/servers.txt", "plugins/KTU_RockOn", "plugins/PlayVorn Plugin v1.2.1/Contents/x",
          "preferences/PlayVorn", "SMACKW32.DLL", "Vorn II 1.6/Vorn II 1.6", "Vorn II.app/Contents/Stale.txt",
          "Read Me.pdf", "uninstall", "Grell 1.7/Grell", "Mordance.app/Contents/Stale.txt",
          "Grell & Mordance Docs/Old Index.html"})
        parent.write(std::string("Vorn II/") + legacy, "old");
    return p;
}

TEST_F(HelperEndToEndTest, UpgradeRemovesTheLegacyFilesAndInstallsTheUpdateAndTools) {
    TempDir parent;
    const std::string p = seedInstallation(parent);
    InstallPlan plan(InstallType::Upgrade, p, true);

    HelperRun run = runHelper(plan.getTasks());

    const std::int32_t R = payloadUnits(REQUIRED), W = payloadUnits(TOOLS);
    RecordSequence sequence;
    // No CD is copied in an upgrade, so the single units are the three tasks before the payloads
    // and the two after them. With R = 100 and W = 20 the total is 125, reached as 3, 103, 123,
    // 124 and 125.
    sequence.add("M " + std::to_string(5 + R + W));
    std::int32_t done = 0;
    for (int task = 0; task < 3; ++task) // the folder exists; the two removals say nothing
        addUnitTask(sequence, done);
    addUnpack(sequence, "Installing 1.8.0 Update", done, R);
    addUnpack(sequence, "Installing Mapmaking Tools", done, W);
    addUnitTask(sequence, done);
    addUnitTask(sequence, done);
    expectProperRun(run, sequence.add("$"));

    // Unpacking brings the application bundles back, so their presence would prove nothing. The
    // stale files inside them show that the old bundles were removed first and not merely written
    // over.
    for (const char* gone :
         {"metaservers", "plugins/KTU_RockOn", "plugins/PlayVorn Plugin v1.2.1", "preferences/PlayVorn",
          "SMACKW32.DLL", "Vorn II 1.6", "Vorn II.app/Contents/Stale.txt", "Read Me.pdf", "uninstall",
          "Grell 1.7", "Mordance.app/Contents/Stale.txt", "Grell & Mordance Docs/Old Index.html"})
        EXPECT_FALSE(fs::exists(p + "/" + gone)) << gone;
    for (const char* kept : {"Saved Games/First Campaign", "plugins/My Own Plugin"})
        EXPECT_EQ(testsupport::readFile(p + "/" + kept), "the user's") << kept;
    expectInstalled(REQUIRED, p, ::geteuid(), 0777);
    expectInstalled(TOOLS, p, ::geteuid(), 0777);
    expectOwnerAndMode(p + "/tags", ::geteuid(), 0777);
    EXPECT_THAT(temporaryZips(), IsEmpty());
}

TEST_F(HelperEndToEndTest, ToolsOnlyInstallsTheToolsAlone) {
    TempDir parent;
    const std::string p = seedInstallation(parent);
    InstallPlan plan(InstallType::ToolsOnly, p, true);

    HelperRun run = runHelper(plan.getTasks());

    RecordSequence sequence;
    const std::int32_t W = payloadUnits(TOOLS);
    // Two single units come before the payload and two after it. With W = 20 the total is 24, and
    // the "P" records run 1, 2, 22, 23, 24.
    sequence.add("M " + std::to_string(4 + W));
    std::int32_t done = 0;
    addUnitTask(sequence, done);
    addUnitTask(sequence, done);
    addUnpack(sequence, "Installing Mapmaking Tools", done, W);
    addUnitTask(sequence, done);
    addUnitTask(sequence, done);
    expectProperRun(run, sequence.add("$"));

    expectInstalled(TOOLS, p, ::geteuid(), 0777);
    for (const char* gone :
         {"Grell 1.7", "Mordance.app/Contents/Stale.txt", "Grell & Mordance Docs/Old Index.html"})
        EXPECT_FALSE(fs::exists(p + "/" + gone)) << gone;
    // Only the tools' own legacy goes; the game's stays as it was.
    EXPECT_TRUE(fs::exists(p + "/SMACKW32.DLL"));
    EXPECT_TRUE(fs::exists(p + "/Vorn II.app/Contents/Stale.txt"));
    // The seeded bundle held only its stale file, so an Info.plist in it could come only from
    // unpacking the game itself.
    EXPECT_FALSE(fs::exists(p + "/Vorn II.app/Contents/Info.plist"));
}

// The owner and mode a list names are the ones every unpacked entry gets, links included for the owner.
TEST_F(HelperEndToEndTest, OwnerAndModeOfTheListReachEveryEntry) {
    TempDir parent;
    const std::string p = parent / "Vorn II";
    // The list is put together by hand to name an owner and mode other than the 777 the planned
    // installations end up with. The mode travels as octal digits in text: "750" must arrive as
    // 0750.
    TaskList tasks{std::make_shared<CreateDirectoryTask>(p, false),
                   std::make_shared<UnpackPayloadTask>(REQUIRED, p, "nobody", "750"),
                   std::make_shared<SetOwnerAndModeTask>(p, "nobody", "750")};

    HelperRun run = runHelper(tasks);

    // Only the end record and the absence of a failure are checked here, since the order of
    // records is the business of the other tests.
    EXPECT_TRUE(run.ended) << run.errorOutput;
    EXPECT_THAT(run.records, Not(::testing::Contains("F")));
    EXPECT_GT(expectInstalled(REQUIRED, p, testsupport::nobodyUid(), 0750), 0)
        << "the game's payload holds links, so their owner was looked at too";
    expectOwnerAndMode(p, testsupport::nobodyUid(), 0750);
}

TEST_F(HelperEndToEndTest, DamagedPayloadEndsTheHelperWithoutFailureOrEnd) {
    TempDir parent, payloads;
    const std::string p = parent / "Vorn II";
    // The stream cut in half: its header is whole, so the task is made, but the decoder runs dry.
    const std::string damaged = payloads / "required.zip.7z";
    fs::copy_file(REQUIRED, damaged);
    // Works on a copy in a temporary folder, so the bundle's own payload stays whole for the other
    // tests.
    fs::resize_file(damaged, fs::file_size(damaged) / 2);
    TaskList tasks{std::make_shared<CreateDirectoryTask>(p, false),
                   std::make_shared<UnpackPayloadTask>(damaged, p, "root", "777"),
                   std::make_shared<SetOwnerAndModeTask>(p, "root", "777")};

    HelperRun run = runHelper(tasks);

    // A decoder error is not a failed task: the helper exits with 255 and sends neither "F" nor
    // "$", so the reader learns of it only because the records break off.
    EXPECT_EQ(run.exitStatus, 255);
    EXPECT_FALSE(run.ended);
    EXPECT_THAT(run.readError, Not(IsEmpty()));
    RecordSequence sequence;
    const std::int32_t R = payloadUnits(damaged);
    // The total still counts all three tasks, one unit each for the folder and the owner plus R
    // for the payload. The sequence then breaks off inside the second task: the folder's "P 1" is
    // the last completed count, and the lines for permissions and cleaning up never come.
    sequence.add("M " + std::to_string(2 + R))
        .add("G Creating directory: " + p)
        .add("D Creating directory: " + p)
        .add("P 1")
        .add(VERIFYING)
        .add("T Installing 1.8.0 Update")
        .probe(1, 1 + R)
        .add("G Extracting files")
        .add("D Extracting files");
    // Probe records may still follow the last listed one; nothing else does.
    EXPECT_THAT(sequence.mismatchIn(run.records), IsEmpty());
    EXPECT_THAT(run.errorOutput, HasSubstr("Error in data stream"));
    auto left = temporaryZips();
    // The run ended before the cleaning step, so the temporary zip stays behind. The fixture's
    // TearDown removes it, which keeps the next test's count correct.
    ASSERT_EQ(left.size(), 1U);
    EXPECT_TRUE(left[0].starts_with("required.zip.7z")) << left[0];
}

// Lists the helper cannot read, written straight to the real executable in helper mode.
TEST_F(HelperEndToEndTest, UnreadableTaskListEndsTheHelperWithoutAnyRecord) {
    struct Case {
        const char* name;
        const char* input;
        // Set for texts that break off too early: the helper would wait for the rest, and only the
        // end of its input tells it that none will come. The others leave the pipe open, which
        // shows that the helper rejects them on what it has already read.
        bool closeInput;
    };
    const Case cases[] = {
        {"empty input", "", true},
        {"none in place of the list", "n", false},
        {"cut short after the count", "a(0 List 1", true},
        {"cut short inside a task",
         "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String 1 c47", true},
        {"a list of files", "a(0 List 1 l(1 File a(2 String 1 c47)))", false},
        {"a number where a boolean goes",
         "a(0 List 1 l(1 CreateDirectoryTask a(2 List 0) l(3 File a(4 String 1 c47)) i0))", false},
        {"an unknown kind", "a(0 List 1 l(1 FormatDiskTask a(2 List 0)))", false},
        {"no value at all", "x", false},
    };
    for (const Case& c : cases) {
        auto helper = install::utils::ChildProcess::start({VORN_BUNDLE_EXECUTABLE, "-helper"});
        std::string input = c.input;
        helper->getOutputStream().write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        if (c.closeInput)
            helper->getOutputStream().close();
        std::string output, errors;
        std::uint8_t buffer[4096];
        size_t n;
        // A read gives 0 once the helper has closed its side of the stream, so both loops end by
        // themselves when it exits, and waitFor then collects the status.
        while ((n = helper->getInputStream().read(buffer, sizeof buffer)) > 0)
            output.append(reinterpret_cast<const char*>(buffer), n);
        while ((n = helper->getErrorStream().read(buffer, sizeof buffer)) > 0)
            errors.append(reinterpret_cast<const char*>(buffer), n);
        EXPECT_EQ(helper->waitFor(), 255) << c.name;
        EXPECT_THAT(output, IsEmpty()) << c.name;
        EXPECT_THAT(errors, HasSubstr("Error")) << c.name;
    }
}

TEST_F(HelperEndToEndTest, FailedVerificationGivesItsLineThenFailureAndEnd) {
    TempDir parent, cd;
    // A file is deleted below, so the test takes a copy of the disc and leaves the shared demo CD
    // alone.
    fs::copy(DEMO_CD, cd.path(), fs::copy_options::recursive);
    const std::string p = parent / "Vorn II";
    InstallPlan plan(InstallType::FromCd, p, false);
    plan.cdRoot = cd.path();
    const TaskList& tasks = plan.getTasks();
    // The disc loses a file between the plan and the copy.
    const std::string lost = InstallPlan::TAG_FILES[2];
    fs::remove(cd / ("tags/" + lost));

    HelperRun run = runHelper(tasks);

    // The expected units leave the lost file out, because the helper measures the disc when it
    // runs, after the deletion, and not when the plan was made.
    std::int32_t copied = 0;
    for (const auto& name : InstallPlan::TAG_FILES)
        if (name != lost)
            copied += static_cast<std::int32_t>(fs::file_size(cd / ("tags/" + name)));
    RecordSequence sequence;
    // The payload and the later single units remain in the total although the run never gets to
    // them, so the last "P" record stays below "M".
    sequence.add("M " + std::to_string(4 + copied / 1024 + payloadUnits(REQUIRED)));
    std::int32_t done = 0;
    for (const std::string& folder : {p, p + "/tags"}) {
        sequence.add("G Creating directory: " + folder).add("D Creating directory: " + folder);
        addUnitTask(sequence, done);
    }
    sequence.add("T Installing Vorn II from CD").probe(done, done + copied / 1024);
    // The lost file still gets its "Copying file" lines. The copying task goes through the whole
    // list and completes its units; only the verification after it finds the missing copy.
    for (const auto& name : InstallPlan::TAG_FILES)
        sequence.add("G Copying file: " + name).add("D Copying file: " + name);
    done += copied / 1024;
    sequence.add("P " + std::to_string(done))
        .add(VERIFYING)
        .add("G " + p + "/tags/" + lost + " does not exist.")
        .add("F")
        .add("$");
    expectProperRun(run, sequence);
    // The tasks after the failed one did not run.
    EXPECT_FALSE(fs::exists(p + "/Vorn II.app"));
}

TEST_F(HelperEndToEndTest, KilledHelperLeavesTheRunWithoutItsEnd) {
    TempDir parent;
    InstallPlan plan(InstallType::FromCd, parent / "Vorn II", true);
    plan.cdRoot = DEMO_CD;

    HelperRun run =
        runHelper(plan.getTasks(), [](install::utils::Process& helper, const std::string& record) {
            // The total is the first record of a run, so the helper is destroyed before its work
            // is done. Calling rfind with position 0 tests only for the prefix.
            if (record.rfind("M ", 0) == 0)
                helper.destroy();
        });

    EXPECT_FALSE(run.ended);
    EXPECT_THAT(run.readError, Not(IsEmpty()));
    // A destroyed helper shows as -1, which sets it apart from the 255 of a helper that gave up by
    // itself.
    EXPECT_EQ(run.exitStatus, -1);
    ASSERT_FALSE(run.records.empty());
    EXPECT_THAT(run.records, Not(::testing::Contains("$")));
}

// As root a task must escalate only where even root cannot write: a folder on a read-only mount that
// already exists, so that the task has nothing to do. The helper then runs through the privileged
// start and its one two-way pipe.
TEST_F(HelperEndToEndTest, EscalatedRunGoesThroughThePrivilegedPipe) {
    TempDir parent;
    const std::string readOnly = parent.mkdir("read-only");
    // The folder has to exist before the mount covers it. The mount is declared after `parent` and
    // is therefore destroyed before it.
    testsupport::PrivateMount mount("tmpfs", readOnly, MS_RDONLY);
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    const std::string p = parent / "Vorn II";
    InstallPlan plan(InstallType::FromCd, p, false);
    plan.cdRoot = DEMO_CD;
    TaskList tasks = plan.getTasks();
    tasks.push_back(std::make_shared<CreateDirectoryTask>(readOnly, false));

    HelperRun run = runHelper(tasks);

    EXPECT_TRUE(run.privileged);
    EXPECT_THAT(run.errorOutput, HasSubstr(readOnly + " not writeable, must escalate."));
    // The usual four single units plus the appended task. fromCdRecords leaves off at total - 1,
    // and the extra task, whose folder already exists, adds only its count and verification.
    std::int32_t total = 5 + copyUnits(DEMO_CD) + payloadUnits(REQUIRED);
    expectProperRun(run,
                    fromCdRecords(p, false, 1).add("P " + std::to_string(total)).add(VERIFYING).add("$"));
    expectInstalled(REQUIRED, p, ::geteuid(), 0777);
    expectTagFilesCopied(DEMO_CD, p + "/tags");
}

} // namespace
