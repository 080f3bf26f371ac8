// The install-from-CD destination page over a fixture volumes folder with a game CD in it, the
// bundle's real payloads, scripted folder panels and authorization, and the built helper.
#include "install/ui/CdDestinationPage.h"
#include "install/engine/ProcessorArchitecture.h"
#include "install/ui/CdFolderChooser.h"
#include "install/ui/IconLabel.h"
#include "install/ui/InstallerUI.h"
#include "install/ui/ToolsOptionBox.h"
#include "install/ui/WizardPage.h"
#include "support/AsNobody.h"
#include "support/PrivateMount.h"
#include "support/ScopedApplicationsFolder.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include "DestinationFixtures.h"
#include "DragAndDrop.h"
#include "RecordingWizardHost.h"
#include "ScriptedFolderPanel.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>

using install::ui::CdDestinationPage;
using install::ui::ToolsOptionBox;
using install::ui::WizardPage;
using testsupport::ScriptedAuthorizationBackend;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;
using namespace platform::auth;

// Large enough that the CD's share of the size shows in whole megabytes.
constexpr std::size_t TAG_FILE_SIZE = 1048576;

const QString INTRODUCTION = "Select the folder where you wish to install Vorn II.";
const QString READ_ONLY = "Cannot install to selected directory - it is on a read-only volume.";
const QString FOLDER_EXISTS = "A \"Vorn II\" folder already exists at that location.";
// The line break is part of the text and is compared with the rest of the message.
const QString REINSERT =
    "Please re-insert the Vorn II CD and do not remove it\nuntil the install has finished.";

// The expected size is added up from the payloads, not written as a number, because it depends on
// the machine: where the processor counts as PowerPC, one more payload is included.
std::int64_t payloadsSize(bool withTools) {
    std::int64_t size =
        testsupport::requiredPayloadSize() + (withTools ? testsupport::toolsPayloadSize() : 0);
    if (install::engine::ProcessorArchitecture::countsAsPowerPc())
        size += testsupport::payloadSize("ppcapp.zip.7z");
    return size;
}

// The closing space belongs to the sentence; comparisons with the label's text are exact.
QString spaceSentence(std::int64_t bytes) {
    return QString::fromStdString("Installing Vorn II 1.8.0 requires " + testsupport::sizeText(bytes) +
                                  " of space. ");
}

QString chosenSentence(const QString& folderName, const QString& volume) {
    return "You have chosen to install Vorn II in the folder \"" + folderName + "\" on the volume \"" +
           volume + "\". ";
}

// A volumes folder holding the volume "Data" with an "Applications" folder, and the game CD.
class CdDestinationPageTest : public testsupport::WidgetTest {
protected:
    // The page is given the window as its parent, so the window deletes it and no test may. The
    // folders are made before the page is activated, since opening is when it reads them.
    void SetUp() override {
        dir.mkdir("Volumes/Data/Applications");
        dir.mkdir("Volumes/Data/Games");
        cdRoot = testsupport::makeGameCd(dir / "Volumes/Vorn II", TAG_FILE_SIZE);
        page = new CdDestinationPage(nullptr, cdRoot);
        page->setParent(&window);
        page->setGeometry(0, 0, WizardPage::WIDTH, WizardPage::HEIGHT);
    }

    // Opening fills in the folder and both sentences from the state of the disk at that moment. A
    // test about a missing CD or a folder already present has to arrange that before calling this,
    // or else it tests a change under an open page.
    CdDestinationPage& opened() {
        page->activate(host);
        return *page;
    }

    // The CD adds five tag files of TAG_FILE_SIZE to the payloads: 5 * 1048576 = 5242880 bytes.
    std::int64_t withCd(bool withTools) const {
        return payloadsSize(withTools) + 5 * static_cast<std::int64_t>(TAG_FILE_SIZE);
    }

    const std::vector<install::ui::ModalMessage::Request>& messages() const { return recorder.messages; }

    // Counts from the start of the test or from the last time the recorder was cleared. A failing
    // ASSERT here leaves this helper but not the test that called it.
    void expectOnlyMessage(const QString& text) {
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, text);
        EXPECT_EQ(messages()[0].title, "Message");
        EXPECT_EQ(messages()[0].icon, QMessageBox::Information);
        EXPECT_EQ(messages()[0].owner, &window);
    }

    // Ejecting moves the CD's folder out of the volumes folder but keeps it within the temporary
    // one, so its contents survive and reinsert can put them back under any name. reinsert needs
    // an eject before it.
    void eject() { fs::rename(cdRoot, dir / "ejected"); }
    void reinsert(const std::string& where) { fs::rename(dir / "ejected", where); }

    // Members are destroyed in reverse order, and this order relies on it: the temporary folder
    // comes first because the scoped folders are built from its path, and the window comes after
    // the panel and the host, so that the page it owns goes while they still exist.
    TempDir dir;
    testsupport::ScopedVolumesFolder volumes{dir / "Volumes", false};
    testsupport::ScopedApplicationsFolder applications{dir / "Volumes/Data/Applications"};
    // The one scripted answer is a denial. Tests that expect no request check the backend's count,
    // so an unexpected question shows up there.
    testsupport::ScopedAuthorization authorization{{errAuthorizationDenied}};
    testsupport::ScriptedFolderPanel panel;
    testsupport::RecordingWizardHost host;
    QWidget window;
    std::string cdRoot;
    CdDestinationPage* page = nullptr;
};

TEST_F(CdDestinationPageTest, OpensWithEveryChildAtItsPlace) {
    opened();
    EXPECT_EQ(host.pageTitle, "Select a Destination");
    EXPECT_EQ(host.continueText, "Install");
    EXPECT_TRUE(host.continueEnabled.empty()) << "Continue stays as the frame set it";
    EXPECT_EQ(page->layout(), nullptr);

    // Direct children come back in the order they were added to the page, and the indices 0 to 5
    // below depend on it: a widget created earlier or later shifts them.
    const QList<QWidget*> children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 6);
    const QFont pageFont =
        install::utils::InstallerResources::font(install::utils::InstallerResources::PLAIN, 13);

    auto* introduction = qobject_cast<QLabel*>(children[0]);
    ASSERT_NE(introduction, nullptr);
    EXPECT_EQ(introduction->text(), INTRODUCTION);
    EXPECT_EQ(introduction->geometry(), QRect(9, 0, 400, 50));
    EXPECT_EQ(introduction->font(), pageFont);

    EXPECT_EQ(children[1], page->folderChooser());
    // The rectangles are absolute and some overlap: the chooser ends at 62 + 48 = 110, while the
    // options label starts at 104. One position can't be worked out from its neighbour.
    EXPECT_EQ(children[1]->geometry(), QRect(0, 62, 350, 48));

    auto* options = qobject_cast<QLabel*>(children[2]);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->text(), "Select installation options:");
    EXPECT_EQ(options->geometry(), QRect(9, 104, 400, 50));
    EXPECT_EQ(options->font(), pageFont);

    auto* box = qobject_cast<ToolsOptionBox*>(children[3]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(39, 153, 325, 64));
    EXPECT_EQ(box->toolsCheckBox(), page->toolsCheckBox());
    EXPECT_TRUE(page->toolsCheckBox()->isChecked());

    EXPECT_EQ(children[4], page->spaceLabel());
    EXPECT_EQ(children[4]->geometry(), QRect(9, 219, 415, 50));
    // This label differs from the other three, which use pageFont: it must keep the font the
    // application gives to such a widget.
    EXPECT_EQ(page->spaceLabel()->font(), QApplication::font(page->spaceLabel())) << "the toolkit's own font";

    EXPECT_EQ(children[5], page->chosenFolderLabel());
    EXPECT_EQ(children[5]->geometry(), QRect(9, 259, 415, 50));
    EXPECT_EQ(page->chosenFolderLabel()->font(), pageFont);
}

TEST_F(CdDestinationPageTest, OpensOnTheApplicationsFolderUntestedWithTheSizeOfCdAndPayloads) {
    // A "Vorn II" folder there already: the page says nothing about it until Continue.
    dir.mkdir("Volumes/Data/Applications/Vorn II");
    opened();
    EXPECT_EQ(page->folderChooser()->folder(), dir / "Volumes/Data/Applications");
    EXPECT_EQ(page->folderChooser()->nameLabel().text(), "Applications");
    EXPECT_TRUE(messages().empty());

    // shownText is compared with the unbroken sentence, so wording is checked here and line breaks
    // separately, through text(), below.
    EXPECT_EQ(testsupport::shownText(*page->chosenFolderLabel()), chosenSentence("Applications", "Data"));
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(withCd(true)));
    // Both sentences are broken at 400 pixels, as wrapLabel breaks them.
    QLabel reference(QString::fromStdString(
        install::ui::InstallerUI::chosenFolderText(dir / "Volumes/Data/Applications", "install Vorn II")));
    // The font has to be set before wrapping, because the break positions at 400 pixels depend on
    // the width of the letters.
    reference.setFont(page->chosenFolderLabel()->font());
    WizardPage::wrapLabel(reference, 400);
    EXPECT_EQ(page->chosenFolderLabel()->text(), reference.text());

    // Asking to continue is what first tests the preset folder, and the refusal itself shows the
    // message. The count of requests stays at 0, as the folder is refused before rights come into
    // question.
    EXPECT_FALSE(page->canContinue());
    expectOnlyMessage(FOLDER_EXISTS);
    EXPECT_EQ(authorization.backend->requests(), 0);
}

TEST_F(CdDestinationPageTest, TogglingTheToolsChangesTheSizeAtOnce) {
    opened();
    QCheckBox& tools = *page->toolsCheckBox();
    // click() emits clicked, as a press by the user does, while setChecked() emits only toggled.
    // The last check of this test rests on that difference.
    tools.click();
    EXPECT_FALSE(tools.isChecked());
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(withCd(false)));
    tools.click();
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(withCd(true)));
    // Only the user's toggles are actions.
    tools.setChecked(false);
    // The box is now off, yet the sentence still gives the size with the tools.
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(withCd(true)));
}

TEST_F(CdDestinationPageTest, AnAcceptableChoiceRenamesTheFolderButLeavesTheSize) {
    opened();
    page->toolsCheckBox()->setChecked(false); // not an action: the sentence still counts the tools
    // Box and sentence disagree on purpose at this point: if choosing a folder worked the size out
    // again, the sentence would lose the tools and the comparison at the end would fail.
    const QString sizeBefore = page->spaceLabel()->text();
    // The answer is queued before the click, since the panel is opened and answered while click()
    // is still running.
    panel.answer(dir / "Volumes/Data/Games");
    page->folderChooser()->browseButton().click();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(page->folderChooser()->folder(), dir / "Volumes/Data/Games");
    EXPECT_EQ(testsupport::shownText(*page->chosenFolderLabel()), chosenSentence("Games", "Data"));
    EXPECT_EQ(page->spaceLabel()->text(), sizeBefore);
}

// A refused choice, by "Browse..." or by a drop: its message, and folder and sentence as they were.
struct RefusedChoice {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* makeInFolder; // "folder" or "file": what "Vorn II" is inside the chosen folder
    bool byDrop;
};

// GoogleTest finds this by its name and uses it to print the parameter in place of its raw bytes.
void PrintTo(const RefusedChoice& value, std::ostream* out) {
    *out << value.name;
}

class CdRefusedChoiceTest : public CdDestinationPageTest,
                            public ::testing::WithParamInterface<RefusedChoice> {};

// A plain file called "Vorn II" blocks the folder just as a directory does, and both bring the
// same message, whichever way the folder was chosen.
TEST_P(CdRefusedChoiceTest, ShowsItsMessageAndKeepsTheFolder) {
    const RefusedChoice& choice = GetParam();
    const std::string chosen = dir.mkdir("Volumes/Data/Games");
    if (std::string(choice.makeInFolder) == "folder")
        dir.mkdir("Volumes/Data/Games/Vorn II");
    else
        dir.write("Volumes/Data/Games/Vorn II", "not a folder");
    opened();
    // Taken with its line breaks, so the comparison at the end also notices a sentence that was
    // merely wrapped anew.
    const QString sentenceBefore = page->chosenFolderLabel()->text();

    if (choice.byDrop) {
        auto data = testsupport::fileListData({chosen});
        testsupport::dragAndDrop(page->folderChooser()->nameLabel(), *data);
    } else {
        panel.answer(chosen);
        page->folderChooser()->browseButton().click();
    }
    expectOnlyMessage(FOLDER_EXISTS);
    EXPECT_EQ(page->folderChooser()->folder(), dir / "Volumes/Data/Applications");
    EXPECT_EQ(page->folderChooser()->nameLabel().text(), "Applications");
    EXPECT_EQ(page->chosenFolderLabel()->text(), sentenceBefore);
}

// The four combinations of folder or file with browsing or dropping.
INSTANTIATE_TEST_SUITE_P(Choices, CdRefusedChoiceTest,
                         ::testing::Values(RefusedChoice{"BrowseToFolder", "folder", false},
                                           RefusedChoice{"BrowseToFile", "file", false},
                                           RefusedChoice{"DropFolder", "folder", true},
                                           RefusedChoice{"DropFile", "file", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CdDestinationPageTest, ReadOnlyVolumeIsRefusedWhenChosenAndOnContinue) {
    const std::string volume = dir.mkdir("Volumes/Locked");
    testsupport::PrivateMount mount("tmpfs", volume);
    // Mounting needs rights that the test run may not have; without them the test is skipped, not
    // failed.
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    // The folder has to be made while the volume can still be written to; the remount after it
    // makes the volume read-only.
    const std::string folder = dir.mkdir("Volumes/Locked/Games");
    ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    opened();
    panel.answer(folder);
    page->folderChooser()->browseButton().click();
    expectOnlyMessage(READ_ONLY);
    EXPECT_EQ(page->folderChooser()->folder(), dir / "Volumes/Data/Applications");

    // The preset is tested only on Continue.
    recorder.messages.clear();
    CdDestinationPage presetOnVolume(nullptr, cdRoot);
    // This page has the window as parent but lives on the stack. It is destroyed before the window
    // and takes itself off the window's children, so it is not deleted twice.
    presetOnVolume.setParent(&window);
    // Set after the page was constructed and before it is activated: the page still shows this
    // folder, so the preset is read on opening.
    testsupport::ScopedApplicationsFolder lockedApplications(folder);
    presetOnVolume.activate(host);
    EXPECT_EQ(presetOnVolume.folderChooser()->folder(), folder);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(presetOnVolume.canContinue());
    expectOnlyMessage(READ_ONLY);
    EXPECT_EQ(authorization.backend->requests(), 0);
}

TEST_F(CdDestinationPageTest, EjectedCdIsAskedForUntilItIsBackAtItsOwnRoot) {
    opened();
    eject();
    EXPECT_FALSE(page->canContinue());
    expectOnlyMessage(REINSERT);

    // Mounted again elsewhere: this page looks only at its own root.
    reinsert(dir / "Volumes/Vorn II 1");
    // A CD with the right contents under another name is not accepted, and the request is
    // repeated. The count goes to 2, which is why expectOnlyMessage is no longer used.
    EXPECT_FALSE(page->canContinue());
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().back().text, REINSERT);

    fs::rename(dir / "Volumes/Vorn II 1", cdRoot);
    // The CD is looked for anew on each attempt, so the same page goes on once the folder is back,
    // without a further message.
    EXPECT_TRUE(page->canContinue());
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(authorization.backend->requests(), 0) << "a writable folder needs no administrator rights";
}

TEST_F(CdDestinationPageTest, CdGoneBeforeOpeningOpensWithThePayloadsAloneAndContinueAsksForIt) {
    // Ejected before the page opens, so the size has no CD share: the payloads alone, without the
    // 5 * 1048576 bytes withCd would add. A missing CD is no reason for a message until Continue.
    eject();
    opened();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(payloadsSize(true)));
    // Toggling still works the size out again with the CD away.
    page->toolsCheckBox()->click();
    EXPECT_EQ(testsupport::shownText(*page->spaceLabel()), spaceSentence(payloadsSize(false)));
    EXPECT_EQ(testsupport::shownText(*page->chosenFolderLabel()), chosenSentence("Applications", "Data"));

    EXPECT_FALSE(page->canContinue());
    expectOnlyMessage(REINSERT);
}

// The CD goes first: with the CD gone, a folder that would be refused too must not hide the request
// to put the CD back, whichever way the folder fails.
TEST_F(CdDestinationPageTest, AGoneCdIsAskedForBeforeTheFolderIsLookedAt) {
    struct Case {
        const char* name;
        const char* folder;      // inside Volumes/Data
        const char* vornIIThere; // "", "folder" or "file": what "Vorn II" is inside it
    };
    // The first two folders exist but would be refused with a message; the last two would stop
    // Continue silently. Either outcome would show if the folder were tested before the CD.
    const Case cases[] = {
        {"folder holding a Vorn II folder", "Games", "folder"},
        {"folder holding a Vorn II file", "Games", "file"},
        {"folder that is gone", "Missing", ""},
        {"a file in place of the folder", "notes", ""},
    };
    dir.write("Volumes/Data/notes", "text");
    dir.mkdir("Volumes/Data/Games");
    eject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the previous case left in "Games"; removing a path that does not exist
        // is not an error.
        fs::remove_all(dir / "Volumes/Data/Games/Vorn II");
        if (std::string(c.vornIIThere) == "folder")
            dir.mkdir("Volumes/Data/Games/Vorn II");
        else if (std::string(c.vornIIThere) == "file")
            dir.write("Volumes/Data/Games/Vorn II", "not a folder");
        // Preset and page last for one round, so each case opens a fresh page on its own folder.
        testsupport::ScopedApplicationsFolder preset(dir / ("Volumes/Data/" + std::string(c.folder)));
        CdDestinationPage other(nullptr, cdRoot);
        other.setParent(&window);
        other.activate(host);
        // The round before left its message in the recorder, and expectOnlyMessage needs to start
        // from none.
        recorder.messages.clear();

        EXPECT_FALSE(other.canContinue());
        expectOnlyMessage(REINSERT);
    }
    EXPECT_EQ(authorization.backend->requests(), 0);
}

// A CD chosen by hand outside the volumes folder, while the CD the plan's own search would find is
// mounted there: the size and the tag files installed are those of the page's CD.
TEST_F(CdDestinationPageTest, ThePlanTakesThePagesCdThoughAnotherIsMounted) {
    // Three times the size of the mounted CD's files, so the two can't be confused: 5 * 3145728 =
    // 15728640 bytes for this CD against 5242880 for the other.
    constexpr std::size_t CHOSEN_TAG_SIZE = 3 * TAG_FILE_SIZE;
    const std::string chosen = testsupport::makeGameCd(dir / "copies/Vorn II CD", CHOSEN_TAG_SIZE);
    CdDestinationPage fromChosen(nullptr, chosen);
    fromChosen.setParent(&window);
    fromChosen.activate(host);
    // Turns the tools off by a user's action, so the sentence is brought up to date and
    // payloadsSize(false) applies.
    fromChosen.toolsCheckBox()->click();

    EXPECT_EQ(testsupport::shownText(*fromChosen.spaceLabel()),
              spaceSentence(payloadsSize(false) + 5 * static_cast<std::int64_t>(CHOSEN_TAG_SIZE)));
    panel.answer(dir / "Volumes/Data/Games");
    fromChosen.folderChooser()->browseButton().click();
    // Stops the test here if the page refuses: the installation below makes sense only after an
    // accepted Continue.
    ASSERT_TRUE(fromChosen.canContinue());
    EXPECT_TRUE(messages().empty());

    // The test takes ownership of the next page. Declared after fromChosen, it is also destroyed
    // before it.
    std::unique_ptr<WizardPage> next(fromChosen.nextPage());
    ASSERT_TRUE(testsupport::installToEnd(next.get(), host));
    // Reaching the end and succeeding are checked separately. The cast to a reference throws if
    // the next page is of another type.
    EXPECT_FALSE(dynamic_cast<install::ui::InstallProgressPage&>(*next).failed());
    for (const std::string& name : install::engine::InstallRecognition::TAG_FILES)
        EXPECT_EQ(fs::file_size(dir / ("Volumes/Data/Games/Vorn II/tags/" + name)), CHOSEN_TAG_SIZE) << name;
}

// The CD is in place here, so the folder does get looked at. Unlike a folder that already holds
// "Vorn II", a missing one or a file in its place brings no message, just a refusal.
TEST_F(CdDestinationPageTest, AFolderThatIsGoneOrNoFolderStopsContinueSilently) {
    for (bool asFile : {false, true}) {
        SCOPED_TRACE(asFile ? "a file" : "gone");
        const std::string preset = dir / (asFile ? "Volumes/Data/notes" : "Volumes/Data/Missing");
        if (asFile)
            dir.write("Volumes/Data/notes", "text");
        testsupport::ScopedApplicationsFolder elsewhere(preset);
        CdDestinationPage other(nullptr, cdRoot);
        other.setParent(&window);
        other.activate(host);
        EXPECT_FALSE(other.canContinue());
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(CdDestinationPageTest, FolderNeedingAdministratorRightsAsksForThemOnContinue) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    // The CD, the payloads and the destination's parent must be within nobody's reach.
    for (const std::string& folder : {dir.path(), dir / "Volumes", dir / "Volumes/Data"})
        ::chmod(folder.c_str(), 0755);
    // The mode is set by chmod because the one given when a folder is made is cut down by the
    // process's umask.
    const std::string writable = dir.mkdir("Volumes/Data/Shared");
    ::chmod(writable.c_str(), 0777);
    opened(); // the preset, Applications, belongs to root alone

    std::string errors;
    // The function runs in a child process, where a failed expectation would not reach this test.
    // It therefore answers with a bool and writes its figures to stderr, which come back in
    // "errors" and are printed on failure.
    const bool asked = testsupport::asNobody(
        [&] {
            ScriptedAuthorizationBackend& backend = *authorization.backend;
            // The order matters: && evaluates canContinue() first, so the count is read after the
            // request. It goes 1, then 2, which shows that a denial is not remembered and the next
            // Continue asks again.
            const bool refused = !page->canContinue() && backend.requests() == 1;
            const bool askedAgain = !page->canContinue() && backend.requests() == 2;
            std::fprintf(stderr, "refused %d, asked again %d, requests %d, messages %zu\n", refused,
                         askedAgain, backend.requests(), recorder.messages.size());
            return refused && askedAgain && recorder.messages.empty();
        },
        &errors);
    EXPECT_TRUE(asked) << errors;

    const bool writableAsksNothing = testsupport::asNobody(
        [&] {
            page->folderChooser()->setFolder(writable);
            const bool going = page->canContinue();
            std::fprintf(stderr, "continues %d, requests %d\n", going, authorization.backend->requests());
            // The count is 0 again although the first child made two requests: those changed the
            // child's copy of the backend, not this process's.
            return going && authorization.backend->requests() == 0;
        },
        &errors);
    EXPECT_TRUE(writableAsksNothing) << errors;
}

TEST_F(CdDestinationPageTest, WhenNobodyCanBeAskedForRightsAMessageSaysWhyAndThePageStays) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    for (const std::string& folder : {dir.path(), dir / "Volumes", dir / "Volumes/Data"})
        ::chmod(folder.c_str(), 0755);
    opened();
    // Takes the place of the fixture's authorization while it is in scope. The answers are used in
    // order: the first attempt finds that nobody can be asked, the second is cancelled by the
    // person.
    testsupport::ScopedAuthorization noWay({errAuthorizationInteractionNotAllowed, errAuthorizationCanceled});
    const QString expected = QString("Administrator rights cannot be asked for on this computer: ") +
                             ScriptedAuthorizationBackend::WHY_NOT_ASKED;
    std::string errors;
    const bool told = testsupport::asNobody(
        [&] {
            const bool stays = !page->canContinue() && messages().size() == 1 &&
                               messages()[0].text == expected && messages()[0].owner == &window &&
                               messages()[0].title == "Message";
            // A dismissed dialog is the person's own answer: nothing more is shown.
            const bool dismissedSilently = !page->canContinue() && messages().size() == 1;
            std::fprintf(stderr, "stays %d, dismissed silently %d, messages %zu\n", stays, dismissedSilently,
                         messages().size());
            for (const auto& message : messages())
                std::fprintf(stderr, "message: %s\n", message.text.toStdString().c_str());
            return stays && dismissedSilently && noWay.backend->requests() == 2;
        },
        &errors);
    EXPECT_TRUE(told) << errors;
}

TEST_F(CdDestinationPageTest, FolderNeedingAdministratorRightsGoesOnOnceGranted) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    for (const std::string& folder : {dir.path(), dir / "Volumes", dir / "Volumes/Data"})
        ::chmod(folder.c_str(), 0755);
    opened();
    testsupport::ScopedAuthorization granting({errAuthorizationCanceled, errAuthorizationSuccess});
    std::string errors;
    // The right is the process's once granted, so this runs in a child of its own.
    const bool granted = testsupport::asNobody(
        [&] {
            const bool cancelled = !page->canContinue();
            // The first call uses up the granting answer; the second must go on without asking.
            // That makes 2 requests in all, one cancelled and one granted, where a repeated
            // question would make 3.
            const bool going = page->canContinue() && page->canContinue();
            std::fprintf(stderr, "cancelled %d, going %d, requests %d\n", cancelled, going,
                         granting.backend->requests());
            return cancelled && going && granting.backend->requests() == 2;
        },
        &errors);
    EXPECT_TRUE(granted) << errors;
}

TEST_F(CdDestinationPageTest, TheInstallationPageGetsThePlanAsThePageStandsAtTheMove) {
    opened();
    // Folder and tools are both changed after opening, so a plan made when the page opened would
    // install into "Applications" with the tools and fail the checks below.
    panel.answer(dir / "Volumes/Data/Games");
    page->folderChooser()->browseButton().click();
    page->toolsCheckBox()->click();
    ASSERT_TRUE(page->canContinue());

    std::unique_ptr<WizardPage> next(page->nextPage());
    ASSERT_TRUE(testsupport::installToEnd(next.get(), host));
    auto& installation = dynamic_cast<install::ui::InstallProgressPage&>(*next);
    EXPECT_FALSE(installation.failed());
    const std::string game = dir / "Volumes/Data/Games/Vorn II";
    EXPECT_TRUE(fs::is_regular_file(game + "/Vorn II.app/Contents/MacOS/Vorn II"));
    EXPECT_FALSE(fs::exists(game + "/Grell.app")) << "the tools were cleared before the move";
    EXPECT_EQ(fs::file_size(game + "/tags/large install"), TAG_FILE_SIZE) << "the tag files come from the CD";
    // Nothing may have been written to the folder the page opened on.
    EXPECT_FALSE(fs::exists(dir / "Volumes/Data/Applications/Vorn II"));
}

} // namespace
