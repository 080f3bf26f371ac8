#include "install/engine/InstallPlan.h"

#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/GameCdLocator.h"
#include "install/engine/InstallRecognition.h"
#include "install/engine/NoGameCdError.h"
#include "install/engine/ProcessorArchitecture.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/ResourceFixture.h"
#include "install/utils/Settings.h"
#include "support/AsNobody.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using install::engine::CopyFilesTask;
using install::engine::CreateDirectoryTask;
using install::engine::DeleteFilesTask;
using install::engine::GameCdLocator;
using install::engine::InstallPlan;
using install::engine::InstallRecognition;
using install::engine::InstallState;
using install::engine::InstallTask;
using install::engine::InstallType;
using install::engine::NoGameCdError;
using install::engine::ProcessorArchitecture;
using install::engine::SetOwnerAndModeTask;
using install::engine::TaskList;
using install::engine::UnpackPayloadTask;
using install::utils::InstallerResources;
using testsupport::TempDir;

namespace {

// What the payload headers state: the required payload a real size, the tools payload nothing at all
// (so a plan can total 0 bytes), the PowerPC payload its own size again.
constexpr std::int64_t REQUIRED_SIZE = 500;
constexpr std::int64_t PPC_SIZE = 400;
constexpr std::int64_t TOOLS_SIZE = 0;

// The resource table can be loaded only once per process, so every test shares one fixture folder.
const std::string& resourceFolder() {
    static TempDir dir;
    static const std::string folder = [] {
        std::string written = testsupport::writeResourceFolder(dir);
        dir.write("Resources/required.zip.7z",
                  testsupport::withStatedSize(testsupport::lzmaAlone(dir, std::string(REQUIRED_SIZE, 'r')),
                                              REQUIRED_SIZE));
        dir.write(
            "Resources/ppcapp.zip.7z",
            testsupport::withStatedSize(testsupport::lzmaAlone(dir, std::string(PPC_SIZE, 'p')), PPC_SIZE));
        dir.write("Resources/tools.zip.7z",
                  testsupport::withStatedSize(testsupport::lzmaAlone(dir, ""), TOOLS_SIZE));
        install::utils::Settings::set(install::utils::Settings::INSTALLER_RESOURCE_PATH, written);
        InstallerResources::loadAll();
        return written;
    }();
    return folder;
}

// Makes the plan see `name` as the machine's architecture while the object lives.
class ScopedArchitecture {
public:
    explicit ScopedArchitecture(std::optional<std::string> name) {
        ProcessorArchitecture::setOverride(std::move(name));
    }
    ~ScopedArchitecture() { ProcessorArchitecture::clearOverride(); }
    ScopedArchitecture(const ScopedArchitecture&) = delete;
    ScopedArchitecture& operator=(const ScopedArchitecture&) = delete;
};

// A game CD in `volumes`: its "tags" folder holds the five tag files, `tagBytes` in all.
std::string makeDisc(const TempDir& volumes, const std::string& name, std::int64_t tagBytes = 15) {
    std::string root = volumes.mkdir(name);
    volumes.mkdir(name + "/tags");
    const auto& tags = InstallRecognition::TAG_FILES;
    for (size_t i = 0; i < tags.size(); ++i) {
        std::int64_t bytes = tagBytes / 5 + (i + 1 == tags.size() ? tagBytes % 5 : 0);
        std::string file = volumes.write(name + "/tags/" + tags[i], "");
        std::filesystem::resize_file(file, static_cast<std::uintmax_t>(bytes));
    }
    return root;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// One line per task: its kind and everything the plan gave it, with the install folder written "P".
std::vector<std::string> describe(const TaskList& tasks, const std::string& installPath) {
    std::vector<std::string> lines;
    for (const auto& task : tasks) {
        std::ostringstream line;
        if (auto* create = dynamic_cast<CreateDirectoryTask*>(task.get())) {
            line << "create " << create->directory() << (create->withParents() ? " with parents" : "");
        } else if (auto* copy = dynamic_cast<CopyFilesTask*>(task.get())) {
            line << "copy " << copy->sources().size() << " files into " << copy->destDir();
        } else if (auto* remove = dynamic_cast<DeleteFilesTask*>(task.get())) {
            if (remove->paths() == InstallPlan::filesUnder(installPath, InstallPlan::LEGACY_FILES))
                line << "remove legacy files";
            else if (remove->paths() == InstallPlan::filesUnder(installPath, InstallPlan::LEGACY_TOOL_FILES))
                line << "remove legacy tool files";
            else
                line << "remove " << remove->paths().size() << " other paths";
        } else if (auto* unpack = dynamic_cast<UnpackPayloadTask*>(task.get())) {
            std::string payload = unpack->payloadPath();
            std::string folder = resourceFolder() + "/";
            line << "unpack "
                 << (payload.starts_with(folder) ? payload.substr(folder.size()) : "foreign " + payload)
                 << " into " << unpack->destDir() << " as " << unpack->owner() << " " << unpack->mode();
        } else if (auto* owner = dynamic_cast<SetOwnerAndModeTask*>(task.get())) {
            line << "owner " << owner->target() << " " << owner->owner() << " " << owner->mode();
        } else {
            line << "unknown task";
        }
        lines.push_back(replaceAll(line.str(), installPath, "P"));
    }
    return lines;
}

std::vector<std::string> describePlan(InstallPlan& plan) {
    return describe(plan.getTasks(), plan.installPath());
}

std::string ownerAndMode() {
    return InstallerResources::getUserName() + " 777";
}

std::vector<std::string> tagFilesUnder(const std::string& cdRoot) {
    std::vector<std::string> files;
    for (const auto& tag : InstallRecognition::TAG_FILES)
        files.push_back(cdRoot + "/tags/" + tag);
    return files;
}

const CopyFilesTask& copyTaskOf(InstallPlan& plan) {
    for (const auto& task : plan.getTasks())
        if (auto* copy = dynamic_cast<CopyFilesTask*>(task.get()))
            return *copy;
    throw std::runtime_error("the plan has no copy task");
}

class InstallPlanTest : public ::testing::Test {
protected:
    void SetUp() override { resourceFolder(); }

    TempDir volumes;
    testsupport::ScopedVolumesFolder seam{volumes.path(), false};
    TempDir target;
};

} // namespace

TEST(InstallPlanLists, HoldTheirRowsInOrder) {
    ASSERT_EQ(InstallPlan::LEGACY_FILES.size(), 77u);
    EXPECT_EQ(InstallPlan::LEGACY_FILES.front(), "metaservers");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[1], "plugins/Patch 1.7 Templates");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[17], "preferences/corvanenet");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[24], "Vorn II 1.5 - Public Beta #1");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[29], "Vorn II 1.6(Universal).app");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[47], "Vorn II 1.8 Public Beta 2 (PowerPC)");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[50], "Vorn II.app");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[51], "readme_1.5.pdf");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[62], "OpenPlayLib");
    EXPECT_EQ(InstallPlan::LEGACY_FILES[67], "grell");
    EXPECT_EQ(InstallPlan::LEGACY_FILES.back(), "uninstall");

    ASSERT_EQ(InstallPlan::LEGACY_TOOL_FILES.size(), 15u);
    EXPECT_EQ(InstallPlan::LEGACY_TOOL_FILES.front(), "Mordance.app");
    EXPECT_EQ(InstallPlan::LEGACY_TOOL_FILES[6], "Mordance 1.7.2");
    EXPECT_EQ(InstallPlan::LEGACY_TOOL_FILES[7], "Grell.app");
    EXPECT_EQ(InstallPlan::LEGACY_TOOL_FILES.back(), "Grell & Mordance Docs");

    // Rows are relative, distinct and without stray separators, or a removal would reach elsewhere.
    auto checkRows = [](std::span<const std::string> rows) {
        EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size());
        for (const auto& row : rows) {
            EXPECT_FALSE(row.empty());
            EXPECT_FALSE(row.starts_with("/") || row.ends_with("/")) << row;
            EXPECT_EQ(row.find("//"), std::string::npos) << row;
            EXPECT_EQ(row.find(".."), std::string::npos) << row;
        }
    };
    checkRows(InstallPlan::LEGACY_FILES);
    checkRows(InstallPlan::LEGACY_TOOL_FILES);
}

TEST(InstallPlanLists, RecognitionTestsAreTheSameAsTheRecognisers) {
    EXPECT_EQ(&InstallPlan::TAG_FILES, &InstallRecognition::TAG_FILES);

    TempDir dir;
    dir.mkdir("game/tags");
    for (const auto& tag : InstallPlan::TAG_FILES)
        dir.write("game/tags/" + tag, "tag");
    dir.write("partial/plugins/Patch 1.2", "");
    EXPECT_TRUE(InstallPlan::hasAllTagFiles(dir / "game/tags"));
    EXPECT_TRUE(InstallPlan::isFullInstall(dir / "game"));
    EXPECT_EQ(InstallPlan::classifyInstall(dir / "partial", true), InstallState::Partial);
    EXPECT_EQ(InstallPlan::classifyInstall(dir / "partial", false), InstallState::NotAnInstall);
}

TEST(InstallPlanFilesUnder, JoinsEachNameWithOneSlashInNameOrder) {
    std::vector<std::string> names = {"a", "b"};
    EXPECT_EQ(InstallPlan::filesUnder("/x", names), (std::vector<std::string>{"/x/a", "/x/b"}));

    // Nothing is tidied: what the caller gives is what the paths hold.
    std::vector<std::string> odd = {"b", "/c", "a"};
    EXPECT_EQ(InstallPlan::filesUnder("/x/", odd), (std::vector<std::string>{"/x//b", "/x///c", "/x//a"}));
    EXPECT_EQ(InstallPlan::filesUnder("", names), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(InstallPlan::filesUnder("/x", std::vector<std::string>{}).empty());
}

TEST(ProcessorArchitectureTest, PowerPcWhenNoNameOrOneBeginningWithPpc) {
    struct Case {
        std::optional<std::string> name;
        bool powerPc;
    };
    const Case cases[] = {
        {"ppc", true},        {"ppc64", true}, {"ppc64le", true},  {"ppcfoo", true},
        {std::nullopt, true}, {"", true},      {"x86_64", false},  {"i386", false},
        {"aarch64", false},   {"PPC", false},  {"powerpc", false}, {" ppc", false},
    };
    for (const auto& c : cases) {
        ScopedArchitecture arch(c.name);
        EXPECT_EQ(ProcessorArchitecture::countsAsPowerPc(), c.powerPc) << c.name.value_or("(none)");
    }
    {
        ScopedArchitecture arch{std::string()};
        EXPECT_EQ(ProcessorArchitecture::name(), std::nullopt);
    }

    // Without an override the answer is the system's own.
    utsname info{};
    ASSERT_EQ(::uname(&info), 0);
    ASSERT_NE(std::string(info.machine), "");
    EXPECT_EQ(ProcessorArchitecture::name(), std::string(info.machine));
    EXPECT_EQ(ProcessorArchitecture::countsAsPowerPc(), std::string(info.machine).starts_with("ppc"));
}

TEST_F(InstallPlanTest, TaskListsOfEveryTypeOptionAndMachine) {
    makeDisc(volumes, "Vorn II");
    const std::string om = ownerAndMode();
    const std::string unpackAs = " into P as " + om;
    const std::string required = "unpack required.zip.7z" + unpackAs;
    const std::string ppc = "unpack ppcapp.zip.7z" + unpackAs;
    const std::string tools = "unpack tools.zip.7z" + unpackAs;
    const std::string create = "create P";
    const std::string createTags = "create P/tags";
    const std::string copy = "copy 5 files into P/tags";
    const std::string legacy = "remove legacy files";
    const std::string legacyTools = "remove legacy tool files";
    const std::string owner = "owner P " + om;
    const std::string ownerTags = "owner P/tags " + om;

    struct Case {
        InstallType type;
        bool withTools;
        std::optional<std::string> arch;
        std::vector<std::string> tasks;
    };
    const Case cases[] = {
        {InstallType::FromCd, false, "x86_64", {create, createTags, copy, required, owner, ownerTags}},
        {InstallType::FromCd,
         true,
         "x86_64",
         {create, createTags, copy, legacyTools, required, tools, owner, ownerTags}},
        {InstallType::FromCd, false, "ppc", {create, createTags, copy, required, ppc, owner, ownerTags}},
        {InstallType::FromCd,
         true,
         std::nullopt,
         {create, createTags, copy, legacyTools, required, ppc, tools, owner, ownerTags}},
        {InstallType::Upgrade, false, "x86_64", {create, legacy, required, owner, ownerTags}},
        {InstallType::Upgrade,
         true,
         "x86_64",
         {create, legacy, legacyTools, required, tools, owner, ownerTags}},
        {InstallType::Upgrade, false, "ppc64", {create, legacy, required, ppc, owner, ownerTags}},
        {InstallType::Upgrade,
         true,
         "",
         {create, legacy, legacyTools, required, ppc, tools, owner, ownerTags}},
        {InstallType::ToolsOnly, true, "x86_64", {create, legacyTools, tools, owner, ownerTags}},
        {InstallType::ToolsOnly, true, "ppc", {create, legacyTools, tools, owner, ownerTags}},
        {InstallType::ToolsOnly, true, std::nullopt, {create, legacyTools, tools, owner, ownerTags}},
    };
    for (const auto& c : cases) {
        ScopedArchitecture arch(c.arch);
        InstallPlan plan(c.type, target / "Vorn II", c.withTools);
        plan.cdRoot = volumes / "Vorn II";
        EXPECT_EQ(describePlan(plan), c.tasks) << "type " << static_cast<int>(c.type) << ", tools "
                                               << c.withTools << ", machine " << c.arch.value_or("(none)");
    }
}

TEST_F(InstallPlanTest, ConstructorSetsTheFlagsAndTouchesNothing) {
    struct Case {
        InstallType type;
        bool fromCd;
        bool installGame;
    };
    for (const auto& c : {Case{InstallType::FromCd, true, true}, Case{InstallType::Upgrade, false, true},
                          Case{InstallType::ToolsOnly, false, false}}) {
        // No game CD anywhere: a plan from CD is still made, it only fails once asked for its tasks.
        InstallPlan plan(c.type, target / "Vorn II", true);
        EXPECT_EQ(plan.fromCd(), c.fromCd);
        EXPECT_EQ(plan.installGame(), c.installGame);
        EXPECT_TRUE(plan.withTools());
        EXPECT_EQ(plan.installPath(), target / "Vorn II");
        EXPECT_FALSE(plan.tasks.has_value());
        EXPECT_FALSE(plan.cdRoot.has_value());
    }
    EXPECT_FALSE(std::filesystem::exists(target / "Vorn II"));
}

TEST_F(InstallPlanTest, CopiesTheTagFilesOfTheCdItLocates) {
    ScopedArchitecture arch("x86_64");
    std::string named = makeDisc(volumes, "VORN2");
    std::string other = makeDisc(volumes, "Some Other Disc");
    std::string ejected = volumes.mkdir("Ejected Disc");

    // The CD the user was shown is taken as it is, even when a CD of a known name is mounted too.
    InstallPlan shown(InstallType::FromCd, target / "Vorn II", false);
    shown.cdRoot = other;
    EXPECT_EQ(copyTaskOf(shown).sources(), tagFilesUnder(other));

    // It has gone: the search of the mounted volumes finds the CD in its place.
    InstallPlan gone(InstallType::FromCd, target / "Vorn II", false);
    gone.cdRoot = ejected;
    EXPECT_EQ(copyTaskOf(gone).sources(), tagFilesUnder(named));

    InstallPlan unknown(InstallType::FromCd, target / "Vorn II", false);
    EXPECT_EQ(copyTaskOf(unknown).sources(), tagFilesUnder(named));
    EXPECT_EQ(copyTaskOf(unknown).destDir(), target / "Vorn II/tags");
}

TEST_F(InstallPlanTest, CdRootGivenRelativeGivesAbsoluteSources) {
    ScopedArchitecture arch("x86_64");
    makeDisc(volumes, "disc");
    std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(volumes.path().c_str()), 0);
    InstallPlan plan(InstallType::FromCd, target / "Vorn II", false);
    plan.cdRoot = "disc";
    std::vector<std::string> sources = copyTaskOf(plan).sources();
    ASSERT_EQ(::chdir(previous.c_str()), 0);

    EXPECT_EQ(sources, tagFilesUnder(std::filesystem::canonical(volumes.path()).string() + "/disc"));
}

TEST_F(InstallPlanTest, NoGameCdFailsEveryQuestionAndKeepsNoList) {
    ScopedArchitecture arch("x86_64");
    std::string notACd = volumes.mkdir("Not A Disc");
    volumes.write("Not A Disc/tags/" + InstallRecognition::TAG_FILES[0], "tag");

    InstallPlan plan(InstallType::FromCd, target / "Vorn II", true);
    plan.cdRoot = notACd;
    EXPECT_THROW(plan.getTasks(), NoGameCdError);
    EXPECT_FALSE(plan.tasks.has_value());
    EXPECT_THROW(plan.getSizeText(), NoGameCdError);
    EXPECT_THROW(plan.mustEscalate(), NoGameCdError);
    EXPECT_FALSE(plan.tasks.has_value());

    // Nothing was kept, so the next question searches again and finds the CD inserted meanwhile.
    std::string inserted = makeDisc(volumes, "Late Disc");
    EXPECT_EQ(copyTaskOf(plan).sources(), tagFilesUnder(inserted));

    // Plans that do not install from CD never look for one.
    InstallPlan upgrade(InstallType::Upgrade, target / "Vorn II", true);
    InstallPlan toolsOnly(InstallType::ToolsOnly, target / "Vorn II", true);
    TempDir empty;
    testsupport::ScopedVolumesFolder nothingMounted(empty.path(), false);
    EXPECT_NO_THROW(upgrade.getTasks());
    EXPECT_NO_THROW(toolsOnly.getTasks());
}

TEST_F(InstallPlanTest, UnreadablePayloadHeaderFailsTheBuildAndKeepsNoList) {
    const std::string payload = resourceFolder() + "/required.zip.7z";
    // Cut inside its 13-byte header; given back whole afterwards, since the table is loaded only once.
    std::filesystem::copy_file(payload, target / "whole payload");
    struct Restore {
        std::string from, to;
        ~Restore() {
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        }
    } restore{target / "whole payload", payload};
    std::filesystem::resize_file(payload, 12);

    InstallPlan plan(InstallType::Upgrade, target / "Vorn II", false);
    EXPECT_ANY_THROW(plan.getTasks());
    EXPECT_FALSE(plan.tasks.has_value());
}

TEST_F(InstallPlanTest, ListIsBuiltOnceAndKeptUntilEmptied) {
    ScopedArchitecture arch("x86_64");
    std::string first = makeDisc(volumes, "Vorn II");
    InstallPlan plan(InstallType::FromCd, target / "Vorn II", true);
    plan.cdRoot = first;

    const TaskList& once = plan.getTasks();
    std::vector<InstallTask*> tasks;
    for (const auto& task : once)
        tasks.push_back(task.get());

    // A different CD, another machine and an existing folder change nothing in a list once built.
    std::filesystem::remove_all(first + "/tags");
    std::string second = makeDisc(volumes, "Vorn2");
    ScopedArchitecture ppc("ppc");
    target.mkdir("Vorn II");

    const TaskList& twice = plan.getTasks();
    EXPECT_EQ(&once, &twice);
    ASSERT_EQ(twice.size(), tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(twice[i].get(), tasks[i]);
    EXPECT_EQ(copyTaskOf(plan).sources(), tagFilesUnder(first));

    plan.tasks.reset();
    EXPECT_EQ(copyTaskOf(plan).sources(), tagFilesUnder(second));
    EXPECT_EQ(plan.getTasks().size(), tasks.size() + 1);
}

TEST_F(InstallPlanTest, SizeTextCountsWholeMegabytesPlusOne) {
    ScopedArchitecture arch("x86_64");
    constexpr std::int64_t MB = 1048576;

    // The tools payload states 0 bytes, so a map-tools plan needs nothing at all.
    InstallPlan toolsOnly(InstallType::ToolsOnly, target / "Vorn II", true);
    EXPECT_EQ(toolsOnly.getSizeText(), "1 MB");

    // A plan from CD: the required payload's stated size and the five tag files.
    struct Case {
        std::int64_t total;
        const char* text;
    };
    for (const auto& c : {Case{REQUIRED_SIZE, "1 MB"}, Case{MB - 1, "1 MB"}, Case{MB, "2 MB"},
                          Case{MB + 1, "2 MB"}, Case{10 * MB, "11 MB"}, Case{10 * MB - 1, "10 MB"}}) {
        TempDir discs;
        testsupport::ScopedVolumesFolder seam(discs.path(), false);
        std::string disc = makeDisc(discs, "Vorn II", c.total - REQUIRED_SIZE);

        InstallPlan plan(InstallType::FromCd, target / "Vorn II", false);
        plan.cdRoot = disc;
        EXPECT_EQ(plan.getSizeText(), c.text) << c.total << " bytes";
    }
}

TEST_F(InstallPlanTest, SizeTextReadsTheTagFilesAsTheyAreNow) {
    ScopedArchitecture arch("ppc");
    constexpr std::int64_t MB = 1048576;
    // Every payload counts: required, PowerPC and tools, beside the tag files.
    std::string disc = makeDisc(volumes, "Vorn II", MB - REQUIRED_SIZE - PPC_SIZE - TOOLS_SIZE);

    InstallPlan plan(InstallType::FromCd, target / "Vorn II", true);
    plan.cdRoot = disc;
    EXPECT_EQ(plan.getSizeText(), "2 MB");

    // A tag file gone from the CD counts 0 bytes; the list itself stays as it was.
    std::filesystem::remove(disc + "/tags/" + InstallRecognition::TAG_FILES[0]);
    EXPECT_EQ(plan.getSizeText(), "1 MB");
}

TEST_F(InstallPlanTest, EscalationStopsAtTheFirstTaskThatMustEscalate) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to check as an unprivileged user";
    ScopedArchitecture arch("x86_64");
    std::string disc = makeDisc(volumes, "Vorn II");
    for (const std::string& folder : {volumes.path(), disc, disc + "/tags", target.path()})
        ::chmod(folder.c_str(), 0755);

    // The parent belongs to root: the folder cannot be made, and neither could the tags be copied,
    // but only the first task is asked.
    {
        InstallPlan plan(InstallType::FromCd, target / "Vorn II", true);
        plan.cdRoot = disc;
        plan.getTasks();
        std::string errors;
        EXPECT_TRUE(testsupport::asNobody([&] { return plan.mustEscalate(); }, &errors));
        EXPECT_EQ(errors, target / "Vorn II" + " not writeable, must escalate.\n");
    }

    // An installation nobody may change, but for a legacy theme holding a file of root's: the folder
    // task answers no, the removal yes, and nothing after it is asked.
    std::string game = target.mkdir("Game");
    std::string theme = target.write("Game/plugins/KTU_Classic/theme", "root's");
    target.mkdir("Game/tags");
    for (const std::string& path : {game, game + "/tags", game + "/plugins", game + "/plugins/KTU_Classic"}) {
        ASSERT_EQ(::chown(path.c_str(), testsupport::nobodyUid(), testsupport::nobodyGid()), 0);
        ::chmod(path.c_str(), 0755);
    }
    ::chmod(theme.c_str(), 0644);
    {
        InstallPlan plan(InstallType::Upgrade, game, true);
        plan.getTasks();
        std::string errors;
        EXPECT_TRUE(testsupport::asNobody([&] { return plan.mustEscalate(); }, &errors));
        EXPECT_EQ(errors, game + "/plugins/KTU_Classic not deletable, must escalate.\n");
    }

    // Once the file is nobody's too, no task must escalate.
    ASSERT_EQ(::chown(theme.c_str(), testsupport::nobodyUid(), testsupport::nobodyGid()), 0);
    {
        InstallPlan plan(InstallType::Upgrade, game, true);
        plan.getTasks();
        std::string errors;
        EXPECT_FALSE(testsupport::asNobody([&] { return plan.mustEscalate(); }, &errors));
        EXPECT_EQ(errors, "");
    }
}
