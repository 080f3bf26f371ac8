// What an upgrade removes from an existing installation, run by the real helper executable: every
// path that earlier releases, their add-ons and the old map-making tools left, and nothing of the
// user's. A misspelt row would leave its old file in place without any task failing, so each row is
// written out here and looked for after a real run.

#include "HelperFixture.h"
#include "HelperRun.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/InstallPlan.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using install::engine::DeleteFilesTask;
using install::engine::InstallPlan;
using install::engine::InstallType;
using ::testing::IsEmpty;
using testsupport::TempDir;

namespace fs = std::filesystem;

// What earlier releases and their add-ons left in the game folder, in the order they are removed.
const std::vector<std::string> OLD_GAME_FILES = {
    // A server list, network and interface-theme plug-ins.
    "metaservers",
    "plugins/Patch 1.7 Templates",
    "plugins/Patch WyrmholdNet",
    "plugins/PlayVorn DNS Plugin",
    "plugins/PlayVorn Plugin v1.1",
    "plugins/PlayVorn Plugin v1.2",
    "plugins/PlayVorn Plugin v1.2.1",
    "plugins/PlayVorn v1.2.1",
    "plugins/KTU_WWII Theme",
    "plugins/KTU_Classic",
    "plugins/KTU_PlayVornBlue",
    "plugins/KTU_PlayVornGreen",
    "plugins/KTU_PlayVornRed",
    "plugins/KTU_RockOn",
    "plugins/ostrel net DNS",
    "plugins/ostrel net Patch",
    "plugins/Corvanet DNS",
    // Preference files.
    "preferences/corvanenet",
    "preferences/PlayVorn",
    "preferences/Read Me 1.3.1",
    "preferences/Corvane Web Site (Explorer)",
    "preferences/Corvane Web Site (Netscape)",
    "Vorn 2 EEL",
    "SMACKW32.DLL",
    // Applications of earlier releases and public betas.
    "Vorn II 1.5 - Public Beta #1",
    "Vorn II 1.5 - Public Beta #2",
    "Vorn II 1.5fc1",
    "Vorn II 1.5.1 Beta",
    "Vorn II 1.6",
    "Vorn II 1.6(Universal).app",
    "Vorn II 1.7 Public Beta (Universal).app",
    "Vorn II 1.7 Public Beta (PowerPC)",
    "Vorn II 1.7 Public Beta 2 (Universal).app",
    "Vorn II 1.7 Public Beta 2 (PowerPC)",
    "Vorn II 1.7 (Universal).app",
    "Vorn II 1.7 (PowerPC)",
    "Vorn II 1.7.1 Public Beta (Universal).app",
    "Vorn II 1.7.1 Public Beta (PowerPC)",
    "Vorn II 1.7.1 Public Beta 2 (Universal).app",
    "Vorn II 1.7.1 Public Beta 2 (PowerPC)",
    "Vorn II 1.7.2 Public Beta (Universal).app",
    "Vorn II 1.7.2 Public Beta (PowerPC)",
    "Vorn II 1.7.2 Public Beta 2 (Universal).app",
    "Vorn II 1.7.2 Public Beta 2 (PowerPC)",
    "Vorn II 1.8 Public Beta (Universal).app",
    "Vorn II 1.8 Public Beta (PowerPC)",
    "Vorn II 1.8 Public Beta 2 (Universal).app",
    "Vorn II 1.8 Public Beta 2 (PowerPC)",
    "Vorn II (Universal).app",
    "Vorn II (PowerPC)",
    "Vorn II.app",
    // Read-me documents.
    "readme_1.5.pdf",
    "1.5.1 Read Me.pdf",
    "Readme_1.6.0.pdf",
    "1.6 Read Me.pdf",
    "Readme_1.7.0.pdf",
    "1.7 Read Me.pdf",
    "Read Me.pdf",
    "1.7.1 Read Me.pdf",
    "1.7.2 Read Me.pdf",
    "Changes PB1 to PB2.txt",
    "How To Install.txt",
    // Network libraries and the rest.
    "OpenPlayLib",
    "OpenPlay Modules",
    "Vorn2",
    "Vorn2_180_beta",
    "Vorn2_180_beta2",
    "grell",
    "icon.bmp",
    "mordance",
    "mordance.png",
    "vorn2_glide",
    "vorn2_x11",
    "vorn2.xpm",
    "README.tools",
    "splash.bmp",
    "uninstall",
};

// Earlier versions of the two map-making tools and their documentation.
const std::vector<std::string> OLD_TOOL_FILES = {
    "Mordance.app",   "Mordance",       "Mordance 1.5", "Mordance 1.5.2", "Mordance 1.7",
    "Mordance 1.7.1", "Mordance 1.7.2", "Grell.app",    "Grell",          "Grell 1.5",
    "Grell 1.5.2",    "Grell 1.7",      "Grell 1.7.1",  "Grell 1.7.2",    "Grell & Mordance Docs",
};

// What belongs to the player and must outlive every upgrade, some of it beside the old plug-ins and
// preferences in the same folders.
const std::vector<std::string> PLAYERS_OWN = {
    "Saved Games/First Campaign",
    "plugins/My Own Plugin",
    "preferences/My Settings",
    "Vorn II 1.8 Notes.txt",
};

constexpr const char* OLD_CONTENT = "left by an earlier release";

// Every other row is a folder tree, the rest plain files: the removal takes both. The payloads put
// some of the same names back (the game's application, the tools' bundles), so what is looked for
// afterwards is the old content, not the name.
std::string leftover(const std::string& row, std::size_t index) {
    return index % 2 == 0 ? row + "/Contents/Resources/old.rsrc" : row;
}

void seedOldInstallation(const TempDir& parent, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        parent.write("Vorn II/" + leftover(rows[i], i), OLD_CONTENT);
}

// A "Vorn II" folder with its tag files and everything of both lists: an installation of an earlier
// release with its tools.
std::string oldInstallation(const TempDir& parent) {
    const std::string folder = parent.mkdir("Vorn II");
    for (const auto& name : InstallPlan::TAG_FILES)
        parent.write("Vorn II/tags/" + name, "tag");
    seedOldInstallation(parent, OLD_GAME_FILES);
    seedOldInstallation(parent, OLD_TOOL_FILES);
    return folder;
}

// The rows of which the old content is still there.
std::vector<std::string> stillThere(const std::string& p, const std::vector<std::string>& rows) {
    std::vector<std::string> left;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string path = p + "/" + leftover(rows[i], i);
        if (fs::is_regular_file(path) && testsupport::readFile(path) == OLD_CONTENT)
            left.push_back(rows[i]);
    }
    return left;
}

using UpgradeRemovalTest = testsupport::HelperFixture;

TEST_F(UpgradeRemovalTest, AnUpgradeWithTheToolsRemovesEveryOldFileAndKeepsThePlayers) {
    TempDir parent;
    const std::string p = oldInstallation(parent);
    for (const std::string& own : PLAYERS_OWN)
        parent.write("Vorn II/" + own, "the player's");
    ASSERT_THAT(stillThere(p, OLD_GAME_FILES), ::testing::SizeIs(77));
    ASSERT_THAT(stillThere(p, OLD_TOOL_FILES), ::testing::SizeIs(15));
    InstallPlan plan(InstallType::Upgrade, p, true);

    testsupport::HelperRun run = testsupport::runHelper(plan.getTasks());

    ASSERT_TRUE(run.ended) << run.readError << "\n" << run.errorOutput;
    EXPECT_THAT(run.records, ::testing::Not(::testing::Contains("F"))) << run.errorOutput;
    EXPECT_THAT(stillThere(p, OLD_GAME_FILES), IsEmpty());
    EXPECT_THAT(stillThere(p, OLD_TOOL_FILES), IsEmpty());
    for (const std::string& own : PLAYERS_OWN)
        EXPECT_EQ(testsupport::readFile(p + "/" + own), "the player's") << own;
    EXPECT_TRUE(fs::is_regular_file(p + "/Vorn II.app/Contents/MacOS/Vorn II")) << "the update is in";
}

// Over an installation that has only the old tools, the game's old files stay: only an upgrade of the
// game removes those.
TEST_F(UpgradeRemovalTest, InstallingTheToolsAloneRemovesOnlyTheOldTools) {
    TempDir parent;
    const std::string p = oldInstallation(parent);
    InstallPlan plan(InstallType::ToolsOnly, p, true);

    testsupport::HelperRun run = testsupport::runHelper(plan.getTasks());

    ASSERT_TRUE(run.ended) << run.readError << "\n" << run.errorOutput;
    EXPECT_THAT(stillThere(p, OLD_TOOL_FILES), IsEmpty());
    EXPECT_EQ(stillThere(p, OLD_GAME_FILES), OLD_GAME_FILES);
}

// The rows go in this order and no others come with them: the plan's two removals are the install
// folder joined with each row.
TEST_F(UpgradeRemovalTest, TheUpgradesRemovalsAreTheseRowsInThisOrder) {
    const std::string p = "/Applications/Vorn II";
    std::vector<std::string> game, tools;
    for (const std::string& row : OLD_GAME_FILES)
        game.push_back(p + "/" + row);
    for (const std::string& row : OLD_TOOL_FILES)
        tools.push_back(p + "/" + row);
    InstallPlan plan(InstallType::Upgrade, p, true);

    std::vector<std::vector<std::string>> removals;
    for (const auto& task : plan.getTasks())
        if (auto* removal = dynamic_cast<const DeleteFilesTask*>(task.get()))
            removals.push_back(removal->paths());
    EXPECT_EQ(removals, (std::vector<std::vector<std::string>>{game, tools}));
}

} // namespace
