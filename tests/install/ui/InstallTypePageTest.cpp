// The installation-type page over a fixture volumes folder, with the CD prompt and the folder panel
// answered by script.
#include "install/ui/InstallTypePage.h"
#include "install/ui/CdDestinationPage.h"
#include "install/ui/ToolsDestinationPage.h"
#include "install/ui/UpgradeDestinationPage.h"
#include "install/ui/WelcomePage.h"
#include "support/ScopedApplicationsFolder.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include "InstallFixtures.h"
#include "RecordingWizardHost.h"
#include "ScriptedFolderPanel.h"
#include "ScriptedOptionBox.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using install::ui::InstallTypePage;
using install::ui::WizardPage;

namespace {

// Positions in the prompt's option list, {"Select Disc Location...", "OK"}. A scripted answer is
// such an index, so a change in the order of the options must change both constants too.
constexpr int SELECT_DISC_LOCATION = 0;
constexpr int OK = 1;

// The fixture prepares the volumes path but doesn't put it in force: each test creates its own
// ScopedVolumesFolder before it makes a page, because the preselected type depends on what is
// mounted. Prompts and folder panels take their answers from the two scripted members, and message
// boxes land in the inherited recorder.
class InstallTypePageTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        // The folder starts empty, so a test has no CD until it calls mountCd().
        volumes = dir.mkdir("Volumes");
        // As large as the page, so that the rows can be measured against the page's own constants.
        window.resize(WizardPage::WIDTH, WizardPage::HEIGHT);
    }

    // A game CD mounted as a volume; answers its root.
    std::string mountCd(const std::string& name = "Vorn II") {
        // The volume's name is free: a CD mounted as "VORN2" is found just like one with the
        // default name.
        return testsupport::makeGameFolder(volumes + "/" + name);
    }

    // A new type page, activated inside a window as the wizard would show it.
    InstallTypePage& activatedPage() {
        // A second call doesn't delete the page before it. Both stay children of window, while
        // `page`, and with it choices(), moves on to the new one.
        page = new InstallTypePage(&welcome);
        // From here window owns the page. Members are destroyed in reverse order, so window
        // deletes its pages while welcome, which they were constructed with, still exists.
        page->setParent(&window);
        page->setGeometry(0, 0, WizardPage::WIDTH, WizardPage::HEIGHT);
        page->activate(host);
        window.show();
        return *page;
    }

    // Gives the page's direct child buttons in the order of its child list, which the tests index
    // as 0 for the CD, 1 for the upgrade and 2 for the tools. The upgrade button is reached by
    // index alone here. Needs activatedPage() first, as page is null until then.
    std::vector<QRadioButton*> choices() const {
        std::vector<QRadioButton*> buttons;
        for (QObject* child : page->children())
            if (auto* button = qobject_cast<QRadioButton*>(child))
                buttons.push_back(button);
        return buttons;
    }

    testsupport::TempDir dir;
    std::string volumes;
    install::ui::WelcomePage welcome;
    QWidget window;
    InstallTypePage* page = nullptr;
    testsupport::RecordingWizardHost host;
    testsupport::ScriptedOptionBox optionBox;
    testsupport::ScriptedFolderPanel folderPanel;
};

} // namespace

TEST_F(InstallTypePageTest, OffersTheThreeTypesOneRowEachAndSetsNothingOnTheHost) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();
    // Layout work can still wait in the event queue after the window is shown; the row geometry
    // below is read once it has been delivered.
    QApplication::processEvents();

    std::vector<QRadioButton*> buttons = choices();
    // Fatal, since the indexes 0 to 2 below would otherwise reach past the end of the vector.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0], type.fromCdButton());
    EXPECT_EQ(buttons[2], type.toolsOnlyButton());
    const QString texts[] = {"Install Vorn II 1.8.0 From CD",
                             "Upgrade existing Vorn II installation to version 1.8.0",
                             "Install Vorn II Map Making Tools Only"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = buttons[static_cast<size_t>(i)];
        EXPECT_EQ(button->text(), texts[i]);
        EXPECT_FALSE(button->autoFillBackground()) << "transparent";
        EXPECT_EQ(button->font(), QApplication::font(button)) << "the toolkit's default font";
        EXPECT_EQ(button->group(), buttons[0]->group()) << "one group for all";
        // Each fills a third of the page, top to bottom, across the page's full width.
        const QRect row = button->geometry();
        EXPECT_EQ(row.x(), 0);
        EXPECT_EQ(row.width(), WizardPage::WIDTH);
        // Integer division may leave a remainder, and the layout chooses which row gets it. With a
        // height of 100 the expected tops are 0, 33 and 66, but a first row of 34 would put the
        // second at 34, hence the tolerance of 1.
        EXPECT_NEAR(row.y(), i * WizardPage::HEIGHT / 3, 1) << texts[i].toStdString();
        EXPECT_NEAR(row.height(), WizardPage::HEIGHT / 3, 1) << texts[i].toStdString();
    }
    // The comparison in the loop would also hold if all three buttons had no group, so the group
    // itself is checked before it is used.
    ASSERT_NE(buttons[0]->group(), nullptr);
    EXPECT_TRUE(buttons[0]->group()->exclusive());

    EXPECT_FALSE(host.pageTitle) << "the header keeps the welcome page's title";
    EXPECT_FALSE(host.continueText);
    EXPECT_TRUE(host.continueEnabled.empty());
}

TEST_F(InstallTypePageTest, PreselectsTheCdWhenOneIsMountedAndTheUpgradeOtherwise) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    activatedPage();
    std::vector<QRadioButton*> withoutCd = choices();
    EXPECT_FALSE(withoutCd[0]->isChecked());
    EXPECT_TRUE(withoutCd[1]->isChecked());
    EXPECT_FALSE(withoutCd[2]->isChecked());

    mountCd();
    // A new page on the same window and host; choices() below reads this one, not the page made
    // without a CD.
    activatedPage();
    std::vector<QRadioButton*> withCd = choices();
    EXPECT_TRUE(withCd[0]->isChecked());
    EXPECT_FALSE(withCd[1]->isChecked());
    EXPECT_FALSE(withCd[2]->isChecked()) << "the map-tools choice is never selected at first";
    EXPECT_FALSE(page->cdRoot()) << "the first search only decides the selection";
}

TEST_F(InstallTypePageTest, ChoosingAnotherTypeDeselectsTheOneBefore) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();
    type.toolsOnlyButton()->click();
    std::vector<QRadioButton*> buttons = choices();
    // Without a CD the upgrade was preselected, so of these two checks the one on index 1 shows a
    // real change.
    EXPECT_FALSE(buttons[0]->isChecked());
    EXPECT_FALSE(buttons[1]->isChecked());
    EXPECT_TRUE(buttons[2]->isChecked());
}

TEST_F(InstallTypePageTest, AMountedCdGoesOnWithoutAPromptAndBecomesTheRoot) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    const std::string cd = mountCd("VORN2");
    InstallTypePage& type = activatedPage();
    // Without this, a wrong preselection would let canContinue() succeed for another type, which
    // needs no CD at all.
    ASSERT_TRUE(type.fromCdButton()->isChecked());
    EXPECT_TRUE(type.canContinue());
    EXPECT_TRUE(optionBox.requests.empty());
    ASSERT_TRUE(type.cdRoot());
    // Compared as paths, not as strings, because the root comes from a search: "a//b" and "a/b"
    // are equal as paths.
    EXPECT_EQ(std::filesystem::path(*type.cdRoot()), std::filesystem::path(cd));

    // The caller owns the page that nextPage() returns.
    std::unique_ptr<WizardPage> next(type.nextPage());
    EXPECT_NE(dynamic_cast<install::ui::CdDestinationPage*>(next.get()), nullptr);
    EXPECT_EQ(next->previousPage(), &type);
}

TEST_F(InstallTypePageTest, ThePromptIsOneOptionBoxWithoutTitleOrIconAndOkAsDefault) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();
    // The upgrade is preselected when no CD is mounted, and it goes on without a prompt, so the CD
    // type has to be chosen first.
    type.fromCdButton()->click();
    // Queued before canContinue(), because the prompt is opened and answered within that call.
    optionBox.answer(OK);
    EXPECT_FALSE(type.canContinue());

    ASSERT_EQ(optionBox.requests.size(), 1u);
    const auto& request = optionBox.requests[0];
    EXPECT_EQ(request.owner, &window) << "modal over the page's window";
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_EQ(request.icon, QMessageBox::NoIcon);
    EXPECT_EQ(request.text, QString("Please insert a Vorn II CD."));
    EXPECT_EQ(request.options, QStringList({"Select Disc Location...", "OK"}));
    EXPECT_EQ(request.defaultOption, OK);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(folderPanel.requests.empty());
    EXPECT_FALSE(type.cdRoot());
}

TEST_F(InstallTypePageTest, OkOrAClosedBoxKeepsThePageAndTheNextContinueFindsAnInsertedCd) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(OK);
    // An answer of nullopt stands for a box closed without a button. The two calls below use up
    // the answers in the order they were queued.
    optionBox.answer(std::nullopt);
    EXPECT_FALSE(type.canContinue()) << "OK";
    EXPECT_FALSE(type.canContinue()) << "closed without a button";
    EXPECT_EQ(optionBox.requests.size(), 2u);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(folderPanel.requests.empty());

    // The volumes are searched anew on each Continue, so a CD that appears after two failed
    // attempts is found by the third, for which no answer is queued.
    const std::string cd = mountCd();
    EXPECT_TRUE(type.canContinue());
    EXPECT_EQ(optionBox.requests.size(), 2u) << "no third prompt";
    ASSERT_TRUE(type.cdRoot());
    EXPECT_EQ(std::filesystem::path(*type.cdRoot()), std::filesystem::path(cd));
}

TEST_F(InstallTypePageTest, SelectDiscLocationTakesAFolderHoldingTheCdAtOnce) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    // Outside the volumes folder, so the search can't find it and the folder panel is the one way
    // to it.
    const std::string copy = testsupport::makeGameFolder(dir / "copies/Vorn II CD");
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(SELECT_DISC_LOCATION);
    folderPanel.answer(copy);
    EXPECT_TRUE(type.canContinue()) << "the wizard moves on without a second Continue";
    ASSERT_EQ(folderPanel.requests.size(), 1u);
    EXPECT_EQ(folderPanel.requests[0].startFolder, QString("/"));
    EXPECT_TRUE(folderPanel.requests[0].foldersOnly);
    EXPECT_EQ(folderPanel.requests[0].parent, &window);
    // A chosen folder is kept exactly as the panel gave it, so plain string equality is enough.
    EXPECT_EQ(type.cdRoot(), copy);
    EXPECT_TRUE(recorder.messages.empty());

    std::unique_ptr<WizardPage> next(type.nextPage());
    auto* destination = dynamic_cast<install::ui::CdDestinationPage*>(next.get());
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->previousPage(), &type);
}

TEST_F(InstallTypePageTest, AFolderWithoutTheFiveTagFilesIsRefusedWithAMessage) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    const std::string good = testsupport::makeGameFolder(dir / "good");
    // Four of the five tag files, one short of what counts as a CD.
    const std::string partial = testsupport::makeGameFolder(dir / "partial", 4);
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(SELECT_DISC_LOCATION);
    folderPanel.answer(good);
    // Leaves a kept root behind, without which the last check of this test would have nothing to
    // compare.
    ASSERT_TRUE(type.canContinue());

    // The kept root is gone: the volumes are searched again, then the prompt comes.
    std::filesystem::remove_all(good);
    optionBox.answer(SELECT_DISC_LOCATION);
    folderPanel.answer(partial);
    EXPECT_FALSE(type.canContinue());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QString("This does not appear to be a Vorn II CD."));
    EXPECT_EQ(recorder.messages[0].title, QString("Message"));
    EXPECT_EQ(recorder.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(recorder.messages[0].owner, &window);
    // The root still names the removed folder here. A set cdRoot() therefore doesn't prove that
    // the folder exists; canContinue() has to check it each time.
    EXPECT_EQ(type.cdRoot(), good) << "a refused folder leaves the root as it was";
}

TEST_F(InstallTypePageTest, ACancelledFolderPanelKeepsThePageWithoutAMessage) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(SELECT_DISC_LOCATION);
    // A cancelled panel gives no folder, unlike a refused one, so there is nothing to complain
    // about and no root to keep.
    folderPanel.answer(std::nullopt);
    EXPECT_FALSE(type.canContinue());
    EXPECT_EQ(folderPanel.requests.size(), 1u);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(type.cdRoot());
}

TEST_F(InstallTypePageTest, TheKeptRootIsTriedBeforeTheVolumes) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    const std::string chosen = testsupport::makeGameFolder(dir / "chosen");
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(SELECT_DISC_LOCATION);
    folderPanel.answer(chosen);
    ASSERT_TRUE(type.canContinue());

    // Back from the destination page with a CD mounted meanwhile: the chosen folder still wins.
    mountCd();
    // No answer is queued any more: a prompt here would show up in the request count below.
    EXPECT_TRUE(type.canContinue());
    EXPECT_EQ(type.cdRoot(), chosen);
    EXPECT_EQ(optionBox.requests.size(), 1u);
}

// The destination page looks for the CD only at the root it is given, so the root this page took
// must reach it: one chosen outside the volumes folder (where no search would find it), kept though a
// CD was mounted meanwhile, and one found mounted.
TEST_F(InstallTypePageTest, TheCdDestinationPageGetsTheRootThisPageTook) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    // This test also activates the destination page, so the applications folder is replaced as
    // well as the volumes.
    testsupport::ScopedApplicationsFolder applications(dir.mkdir("Applications"));
    const std::string chosen = testsupport::makeGameFolder(dir / "copies/Vorn II CD");
    InstallTypePage& type = activatedPage();
    type.fromCdButton()->click();
    optionBox.answer(SELECT_DISC_LOCATION);
    folderPanel.answer(chosen);
    ASSERT_TRUE(type.canContinue());

    // Back and on again with a CD mounted now: the chosen folder is still the one handed on.
    for (bool mountedMeanwhile : {false, true}) {
        SCOPED_TRACE(mountedMeanwhile ? "a CD mounted meanwhile" : "no CD mounted");
        if (mountedMeanwhile) {
            mountCd();
            ASSERT_TRUE(type.canContinue());
        }
        std::unique_ptr<WizardPage> next(type.nextPage());
        auto* destination = dynamic_cast<install::ui::CdDestinationPage*>(next.get());
        ASSERT_NE(destination, nullptr);
        EXPECT_EQ(destination->cdRoot(), chosen);
        // Its own Continue finds the CD there, and so does the plan it builds.
        destination->setParent(&window);
        // The page now has window as its parent, yet `next` still deletes it at the end of the
        // round. A deleted widget leaves its parent's child list, so window doesn't delete it a
        // second time.
        destination->activate(host);
        EXPECT_TRUE(destination->canContinue());
        EXPECT_TRUE(recorder.messages.empty());
    }
    EXPECT_EQ(optionBox.requests.size(), 1u);

    // Once the chosen folder is gone, the mounted CD is found and handed on instead.
    std::filesystem::remove_all(chosen);
    // The CD mounted in the loop's second round is still there, so the search succeeds without a
    // prompt.
    ASSERT_TRUE(type.canContinue());
    std::unique_ptr<WizardPage> next(type.nextPage());
    auto* destination = dynamic_cast<install::ui::CdDestinationPage*>(next.get());
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(std::filesystem::path(destination->cdRoot()), std::filesystem::path(volumes + "/Vorn II"));
}

TEST_F(InstallTypePageTest, TheOtherTypesGoOnWithoutAnyCdToTheirDestinationPage) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    InstallTypePage& type = activatedPage();

    ASSERT_TRUE(choices()[1]->isChecked());
    EXPECT_TRUE(type.canContinue());
    std::unique_ptr<WizardPage> upgrade(type.nextPage());
    // Both pages are held at once on purpose: had the first been deleted already, the second could
    // have been given the same address and the comparison would say nothing.
    std::unique_ptr<WizardPage> upgradeAgain(type.nextPage());
    EXPECT_NE(dynamic_cast<install::ui::UpgradeDestinationPage*>(upgrade.get()), nullptr);
    EXPECT_NE(upgrade.get(), upgradeAgain.get()) << "a new destination page on every move";
    EXPECT_EQ(upgrade->previousPage(), &type);

    type.toolsOnlyButton()->click();
    EXPECT_TRUE(type.canContinue());
    std::unique_ptr<WizardPage> tools(type.nextPage());
    EXPECT_NE(dynamic_cast<install::ui::ToolsDestinationPage*>(tools.get()), nullptr);
    EXPECT_EQ(tools->previousPage(), &type);

    // Covers both types together: neither the upgrade nor the tools asked for a CD, although none
    // was mounted.
    EXPECT_TRUE(optionBox.requests.empty());
    EXPECT_TRUE(recorder.messages.empty());
}
