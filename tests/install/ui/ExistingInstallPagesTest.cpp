// The upgrade and map-tools destination pages over fixture places of existing installations, the
// bundle's real payloads, scripted folder panels and authorization, and the built helper.
#include "install/engine/ProcessorArchitecture.h"
#include "install/ui/FolderChooser.h"
#include "install/ui/IconLabel.h"
#include "install/ui/ToolsDestinationPage.h"
#include "install/ui/ToolsOptionBox.h"
#include "install/ui/UpgradeDestinationPage.h"
#include "support/PrivateMount.h"
#include "support/ScopedApplicationsFolder.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include "DestinationFixtures.h"
#include "DragAndDrop.h"
#include "InstallFixtures.h"
#include "RecordingWizardHost.h"
#include "ScriptedFolderPanel.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <functional>
#include <memory>

using install::ui::ExistingInstallPage;
using install::ui::ToolsDestinationPage;
using install::ui::ToolsOptionBox;
using install::ui::UpgradeDestinationPage;
using install::ui::WizardPage;
using testsupport::makeGameFolder;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;
using namespace platform::auth;

// What tells the two pages apart.
struct PageKind {
    // Printed by PrintTo and used as the suffix of the generated test names, so it must be unique
    // and made of letters, digits or underscores.
    const char* name;
    // A factory rather than a page, because the constants below are built during static
    // initialization, before a QApplication exists, and no widget may be made that early.
    std::function<ExistingInstallPage*()> make;
    QString introduction;
    QRect introductionPlace;
    QRect chooserPlace;
    QRect spacePlace;
    QRect chosenFolderPlace;
    // Decides between six direct children and four, and whether a test may cast the page to
    // UpgradeDestinationPage.
    bool hasOptions;
    QString action;
    // Ends in a blank, since spaceSentence appends the size directly.
    QString spaceLead;
    // What the installation puts into the game folder, and what it must leave out.
    const char* installs;
    // For the upgrade page this holds only once the tools box is cleared, as the plan test does
    // before it installs.
    const char* leavesOut;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PageKind& value, std::ostream* out) {
    *out << value.name;
}

// The rectangles are in page coordinates and may overlap: the space label covers y 219 to 268
// while the chosen folder label starts at 259. The tests therefore compare exact geometry and not
// mere separation.
const PageKind UPGRADE{"Upgrade",
                       [] { return new UpgradeDestinationPage(nullptr); },
                       "Select the Vorn II folder to be updated to version 1.8.0.",
                       QRect(9, 0, 400, 50),
                       QRect(0, 62, 350, 48),
                       QRect(9, 219, 415, 50),
                       QRect(9, 259, 415, 50),
                       true,
                       "update Vorn II",
                       "Installing the Vorn II 1.8.0 update requires ",
                       "Vorn II.app/Contents/MacOS/Vorn II",
                       "Grell.app"};
// Its labels keep the same 40 pixel step as the upgrade page (159 to 199), but with no option rows
// between chooser and space label.
const PageKind TOOLS{"Tools",
                     [] { return new ToolsDestinationPage(nullptr); },
                     "Select the Vorn II folder where to install the Map Making Tools.",
                     QRect(9, 20, 400, 50),
                     QRect(0, 102, 350, 48),
                     QRect(9, 159, 415, 50),
                     QRect(9, 199, 415, 50),
                     false,
                     "install Vorn II Map Making Tools",
                     "Installing Map Making Tools update requires ",
                     "Grell.app/Contents/MacOS/Grell",
                     "Vorn II.app"};

// The size the upgrade page should announce, summed from the same payloads that get installed, so
// a changed payload needs no new number here.
std::int64_t upgradeSize(bool withTools) {
    std::int64_t size =
        testsupport::requiredPayloadSize() + (withTools ? testsupport::toolsPayloadSize() : 0);
    // The expected size depends on the machine running the test: the extra archive counts only
    // where the engine itself says the processor counts as PowerPC.
    if (install::engine::ProcessorArchitecture::countsAsPowerPc())
        size += testsupport::payloadSize("ppcapp.zip.7z");
    return size;
}

// The size for a page as it opens. The upgrade page starts with its tools box checked, hence the
// size with tools.
std::int64_t sizeOf(const PageKind& kind) {
    return kind.hasOptions ? upgradeSize(true) : testsupport::toolsPayloadSize();
}

// The blank after the period belongs to the expected text, as it does in chosenSentence; the
// comparisons are exact.
QString spaceSentence(const PageKind& kind, std::int64_t bytes) {
    return kind.spaceLead + QString::fromStdString(testsupport::sizeText(bytes)) + " of space. ";
}

QString chosenSentence(const PageKind& kind, const QString& folderName, const QString& volume) {
    return "You have chosen to " + kind.action + " in the folder \"" + folderName + "\" on the volume \"" +
           volume + "\". ";
}

// The places searched lie on the fixture volume "Data": its applications folder and the home folder.
class ExistingInstallPageTest : public testsupport::WidgetTest,
                                public ::testing::WithParamInterface<PageKind> {
protected:
    // The scoped members already carry these paths from construction; the folders themselves are
    // made here, before a test body can add game folders or open the page.
    void SetUp() override {
        dir.mkdir("Volumes/Data/Applications");
        dir.mkdir("Volumes/Data/home");
    }

    // Makes, parents and activates the page in one go. An installation meant to be found as the
    // preset must exist before this call; one made afterwards has to be browsed to or dropped.
    ExistingInstallPage& opened() {
        page.reset(GetParam().make());
        page->setParent(&window);
        page->activate(host);
        return *page;
    }

    // The fixture volume's place of a game folder.
    std::string onData(const std::string& relative) const { return dir / ("Volumes/Data/" + relative); }

    // The assertion on the count guards the access to messages[0]. Being in a helper, it ends only
    // this function, and the calling test goes on.
    void expectOnlyMessage(const QString& text) {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, text);
    }

    // Declared first because the scoped members below build their paths from it, and so destroyed
    // last, after they are gone.
    TempDir dir;
    testsupport::ScopedVolumesFolder volumes{dir / "Volumes", false};
    testsupport::ScopedApplicationsFolder applications{dir / "Volumes/Data/Applications"};
    testsupport::ScopedHome home{dir / "Volumes/Data/home"};
    // Refuses with errAuthorizationDenied. The read-only test asks twice and expects a refusal
    // both times, while the other tests use the request count to show that no rights were asked
    // for.
    testsupport::ScopedAuthorization authorization{{errAuthorizationDenied}};
    testsupport::ScriptedFolderPanel panel;
    testsupport::RecordingWizardHost host;
    QWidget window;
    // Declared after window so that it is destroyed first and takes itself off the window's list
    // of children. The other way round, the window would delete the page and this pointer would
    // delete it again.
    std::unique_ptr<ExistingInstallPage> page;
};

// Takes the children off the front of the list one by one, so their order is checked along with
// text, font and place.
TEST_P(ExistingInstallPageTest, OpensWithEveryChildAtItsPlace) {
    const PageKind& kind = GetParam();
    opened();
    EXPECT_EQ(host.pageTitle, "Select a Destination");
    EXPECT_EQ(host.continueText, "Install");
    // With a layout the fixed rectangles compared below would be at the layout's mercy.
    EXPECT_EQ(page->layout(), nullptr);
    const QFont pageFont =
        install::utils::InstallerResources::font(install::utils::InstallerResources::PLAIN, 13);

    // Without the direct-children option the widgets inside the chooser and the option box would
    // be counted too.
    QList<QWidget*> children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Must stop the test on a mismatch, since takeFirst below needs a list that is not empty. The
    // two extra children are the options label and the tools box.
    ASSERT_EQ(children.size(), kind.hasOptions ? 6 : 4);
    auto* introduction = qobject_cast<QLabel*>(children.takeFirst());
    ASSERT_NE(introduction, nullptr);
    EXPECT_EQ(introduction->text(), kind.introduction);
    EXPECT_EQ(introduction->geometry(), kind.introductionPlace);
    EXPECT_EQ(introduction->font(), pageFont);

    QWidget* chooser = children.takeFirst();
    EXPECT_EQ(chooser, page->folderChooser());
    EXPECT_EQ(chooser->geometry(), kind.chooserPlace);

    if (kind.hasOptions) {
        auto* options = qobject_cast<QLabel*>(children.takeFirst());
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->text(), "Select installation options:");
        EXPECT_EQ(options->geometry(), QRect(9, 104, 400, 50));
        EXPECT_EQ(options->font(), pageFont);
        auto* box = qobject_cast<ToolsOptionBox*>(children.takeFirst());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), QRect(39, 153, 325, 64));
        // A cast to a reference throws on the wrong page type, so no null check is needed.
        auto& upgrade = dynamic_cast<UpgradeDestinationPage&>(*page);
        EXPECT_EQ(box->toolsCheckBox(), upgrade.toolsCheckBox());
        EXPECT_TRUE(upgrade.toolsCheckBox()->isChecked());
    } else {
        // This search is recursive, unlike the one above, and would also find a check box nested
        // deeper in the page.
        EXPECT_TRUE(page->findChildren<QCheckBox*>().isEmpty()) << "the map-tools page has no options";
    }

    EXPECT_EQ(children.takeFirst(), page->spaceLabel());
    EXPECT_EQ(page->spaceLabel()->geometry(), kind.spacePlace);
    // The space label keeps the application's default font for its class, where the other labels
    // use the 13 point page font.
    EXPECT_EQ(page->spaceLabel()->font(), QApplication::font(page->spaceLabel()));
    EXPECT_EQ(children.takeFirst(), page->chosenFolderLabel());
    EXPECT_EQ(page->chosenFolderLabel()->geometry(), kind.chosenFolderPlace);
    EXPECT_EQ(page->chosenFolderLabel()->font(), pageFont);
}

// The installation lies one level down in the home folder and is still found. As its folder can be
// written to, Continue passes without a request for rights.
TEST_P(ExistingInstallPageTest, PresetsTheFirstInstallationFoundAndGoesOnWithoutRights) {
    const PageKind& kind = GetParam();
    const std::string installed = makeGameFolder(onData("home/Games/Vorn II"));
    opened();
    EXPECT_EQ(page->folderChooser()->folder(), installed);
    EXPECT_EQ(host.lastContinueEnabled(), true);
    EXPECT_EQ(testsupport::shownText(*page->chosenFolderLabel()), chosenSentence(kind, "Vorn II", "Data"));
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(kind, sizeOf(kind)));

    EXPECT_TRUE(page->canContinue());
    EXPECT_EQ(authorization.backend->requests(), 0);
    EXPECT_TRUE(recorder.messages.empty());
}

// Follows a page from no folder through a refused choice to an accepted one, by both ways into the
// chooser: the Browse button and a drop on the name label.
TEST_P(ExistingInstallPageTest, WithoutAnInstallationOpensEmptyAndTheFirstChoiceFillsIt) {
    const PageKind& kind = GetParam();
    opened();
    EXPECT_FALSE(page->folderChooser()->folder().has_value());
    EXPECT_EQ(page->folderChooser()->nameLabel().text(), "no folder selected");
    EXPECT_EQ(host.lastContinueEnabled(), false);
    EXPECT_EQ(page->chosenFolderLabel()->text(), "") << "empty, not wrapped";
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(kind, sizeOf(kind)));
    EXPECT_FALSE(page->canContinue());
    // With no folder chosen there is nothing to install into, and so no page to move on to.
    EXPECT_EQ(page->nextPage(), nullptr);

    // A partial installation is refused by the chooser, a full one taken.
    const std::string partial = makeGameFolder(onData("Partial"), 2);
    // The colon and blanks in this name must come through unchanged into the chosen folder
    // sentence.
    const std::string full = makeGameFolder(onData("Games/Vorn II: Gloamreaver"));
    const QString sizeBefore = page->spaceLabel()->text();
    // The answer is scripted before the click, because click() runs the whole browse step before
    // it returns.
    panel.answer(partial);
    page->folderChooser()->browseButton().click();
    expectOnlyMessage("The selected folder is not a full Vorn II install.");
    EXPECT_EQ(page->chosenFolderLabel()->text(), "");

    auto data = testsupport::fileListData({full});
    testsupport::dragAndDrop(page->folderChooser()->nameLabel(), *data);
    EXPECT_EQ(page->folderChooser()->folder(), full);
    EXPECT_EQ(host.lastContinueEnabled(), true);
    EXPECT_EQ(testsupport::shownText(*page->chosenFolderLabel()),
              chosenSentence(kind, "Vorn II: Gloamreaver", "Data"));
    EXPECT_EQ(page->spaceLabel()->text(), sizeBefore) << "the size does not follow the folder";
    EXPECT_TRUE(page->canContinue());
}

TEST_P(ExistingInstallPageTest, AnInstallationThatLostATagFileIsRefusedSilently) {
    const std::string installed = makeGameFolder(onData("Applications/Vorn II"));
    opened();
    ASSERT_EQ(page->folderChooser()->folder(), installed);
    // Removed after the page has taken the preset, so the refusal proves that canContinue looks at
    // the folder again instead of relying on what was found at opening.
    fs::remove(installed + "/tags/medium install");
    EXPECT_FALSE(page->canContinue());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(authorization.backend->requests(), 0);
}

// Needs a real read-only mount, because permission bits would not stop a test run as root. Where
// the mount cannot be made the test is skipped.
TEST_P(ExistingInstallPageTest, APresetOnAReadOnlyVolumeIsTakenAndAsksForRightsOnContinue) {
    const std::string volume = dir.mkdir("Volumes/Locked");
    testsupport::PrivateMount mount("tmpfs", volume);
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    const std::string installed = makeGameFolder(volume + "/Applications/Vorn II");
    // The order matters: the game folder is written while the volume is still writable, and only
    // then is it remounted read-only.
    ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    // Takes the place of the fixture's applications folder for this test, so that the search meets
    // the locked installation.
    testsupport::ScopedApplicationsFolder lockedApplications(volume + "/Applications");

    opened();
    EXPECT_EQ(page->folderChooser()->folder(), installed);
    EXPECT_EQ(host.lastContinueEnabled(), true);
    // Nothing here writes to a read-only volume, not even as root: the rights are asked for, and
    // a refusal keeps the page without a message of its own; the next Continue asks again.
    EXPECT_FALSE(page->canContinue());
    // One request for each Continue: the count goes from 1 to 2, so a refusal is not remembered.
    EXPECT_EQ(authorization.backend->requests(), 1);
    EXPECT_FALSE(page->canContinue());
    EXPECT_EQ(authorization.backend->requests(), 2);
    EXPECT_TRUE(recorder.messages.empty());
}

// Two installations exist: the one in Applications, and the one browsed to. The files must land in
// the second, which shows that the plan follows the page's state at nextPage() and not its state
// at opening.
TEST_P(ExistingInstallPageTest, TheInstallationPageGetsThePlanAsThePageStandsAtTheMove) {
    const PageKind& kind = GetParam();
    makeGameFolder(onData("Applications/Vorn II"));
    const std::string chosen = makeGameFolder(onData("Games/Vorn II"));
    opened();
    panel.answer(chosen);
    page->folderChooser()->browseButton().click();
    if (kind.hasOptions) {
        auto& upgrade = dynamic_cast<UpgradeDestinationPage&>(*page);
        // The box starts checked, so this click clears it. That is what makes Grell.app the thing
        // the upgrade must leave out.
        upgrade.toolsCheckBox()->click();
        EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(kind, upgradeSize(false)))
            << "clearing the tools lowers the size at once";
    }
    ASSERT_TRUE(page->canContinue());

    // The caller owns the page returned, hence the unique_ptr.
    std::unique_ptr<WizardPage> next(page->nextPage());
    ASSERT_TRUE(testsupport::installToEnd(next.get(), host));
    // Reaching the end is not the same as success, so the failure flag is checked on its own
    // before the files are.
    EXPECT_FALSE(dynamic_cast<install::ui::InstallProgressPage&>(*next).failed());
    EXPECT_TRUE(fs::is_regular_file(chosen + "/" + kind.installs));
    EXPECT_FALSE(fs::exists(chosen + "/" + kind.leavesOut));
    EXPECT_FALSE(fs::exists(onData("Applications/Vorn II/") + kind.installs)) << "not the preset";
}

// Runs each test above once per page, with the page's name at the end, as in
// Pages/ExistingInstallPageTest.OpensWithEveryChildAtItsPlace/Upgrade.
INSTANTIATE_TEST_SUITE_P(Pages, ExistingInstallPageTest, ::testing::Values(UPGRADE, TOOLS),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands outside the fixture, since only the upgrade page has the box. It therefore sets up the
// application itself, which must exist before the page, and loads the resources.
TEST(UpgradeDestinationPageTest, TogglingTheToolsChangesTheSizeAtOnce) {
    testsupport::widgetApplication();
    testsupport::loadBundleResources();
    TempDir dir;
    // Neither this folder nor the home folder below is filled with an installation, so the size is
    // shown and updated with no folder chosen.
    testsupport::ScopedApplicationsFolder applications(dir / "Applications");
    testsupport::ScopedHome home(dir / "home");
    testsupport::RecordingWizardHost host;
    UpgradeDestinationPage page(nullptr);
    page.activate(host);
    // The first click clears the box that starts checked, the second sets it again, so both
    // directions of the change are seen.
    page.toolsCheckBox()->click();
    EXPECT_EQ(testsupport::shownText(*page.spaceLabel()), spaceSentence(UPGRADE, upgradeSize(false)));
    page.toolsCheckBox()->click();
    EXPECT_EQ(testsupport::shownText(*page.spaceLabel()), spaceSentence(UPGRADE, upgradeSize(true)));
}

} // namespace
