/*
 * Checks the wizard's two last pages, first alone (labels, fonts, margins, wrapping, placement),
 * then inside a real WizardPanel. For the latter, runTo walks the frame from a scripted
 * destination page over a scripted installation page to the result page under test, and the tests
 * then look at the buttons, title and step or press keys. Exits and messages are read from the
 * fixture's recorder. A small shell script takes the sound player's place, so what would be played
 * can be read from a file.
 */
#include "install/ui/DoubleClickInterval.h"
#include "install/ui/FailurePage.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/SoundResource.h"
#include "support/CaptureStderr.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"

#include "ScriptedPage.h"
#include "WidgetTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using install::ui::DoubleClickInterval;
using install::ui::FailurePage;
using install::ui::SuccessPage;
using install::ui::WizardHost;
using install::ui::WizardPage;
using install::ui::WizardPanel;
using install::utils::InstallerResources;
using testsupport::ScriptedPage;
using testsupport::TempDir;

namespace {

// Serves both as the expected sentence and as the input of the reference label that is wrapped for
// comparison.
const char* const FAILURE_MESSAGE =
    "The software could not be installed. You may wish to retry the installation using different options.";

// Returns the labels in layout order, so index 0 is the topmost. Layout items that are not labels
// are skipped: for a spacer, widget() is null and the cast yields null.
std::vector<QLabel*> labelsOf(QWidget& page) {
    std::vector<QLabel*> labels;
    for (int i = 0; i < page.layout()->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(page.layout()->itemAt(i)->widget())) {
            EXPECT_EQ(page.layout()->itemAt(i)->alignment(), Qt::AlignHCenter);
            labels.push_back(label);
        }
    return labels;
}

bool isFont(const QFont& font, bool bold, int size) {
    return font.family() == "Lucida Grande" && font.bold() == bold && font.pixelSize() == size;
}

// Lays the page out inside a container of its size, as the page area does, and checks the stack:
// from the top, one under another, each label at its preferred height, centred across the page.
void expectStackedAndCentred(QWidget& page, const std::vector<QLabel*>& labels) {
    // Borrows the caller's page: it must be detached again before this container dies, since a Qt
    // parent deletes its children and the page may be on the caller's stack.
    QWidget container;
    page.setParent(&container);
    page.setGeometry(0, 0, 418, 331);
    // The page is not shown here, so its layout is made to place the labels at once.
    page.layout()->activate();
    int top = 0;
    for (QLabel* label : labels) {
        EXPECT_EQ(label->y(), top);
        EXPECT_EQ(label->size(), label->sizeHint());
        // Twice the distance from the centre, which keeps the sum in whole numbers and allows for
        // an odd remainder: a label 101 wide at x = 158 gives 316 + 101 - 418 = -1, which passes.
        EXPECT_LE(std::abs(2 * label->x() + label->width() - 418), 1) << label->text().toStdString();
        top += label->height();
    }
    page.setParent(nullptr);
}

// Makes the toolkit's default font the installer's plain 13-point one, as the system font is where
// the installer's layouts were made, while it lives.
class SystemFontAsInstallerFont {
public:
    // The old font is saved by the initializer, before the body replaces it.
    SystemFontAsInstallerFont() : saved_(QApplication::font()) {
        QApplication::setFont(InstallerResources::font(InstallerResources::PLAIN, 13));
    }
    ~SystemFontAsInstallerFont() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

class ResultPagesTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        frame = testsupport::newFrameInHiddenWindow(window);
        destination = new ScriptedPage(nullptr, QString("Select a Destination"));
        // Sets a text that differs from the frame's "Continue", so a test can tell whether coming
        // back to this page activated it again.
        destination->onActivate = [](WizardHost& host) { host.setContinueText("Install"); };
        // The clicks and Returns here come hard on the page changes, faster than a user's.
        savedInterval = DoubleClickInterval::setOverride(std::chrono::milliseconds(0));
    }

    void TearDown() override {
        // The override and the sound player are set through static functions and outlast the
        // fixture, so both are put back for the tests that follow.
        DoubleClickInterval::setOverride(savedInterval);
        window.reset();
        SuccessPage::setSoundPlayer(install::utils::SoundResource::PLAYER);
    }

    // Shows the destination page, then an installation page that forbids quitting and is followed
    // by the result page that `result` makes.
    void runTo(std::function<WizardPage*()> result) {
        // `result` is captured by copy because the destination page keeps this callback after
        // runTo has returned. Each Continue on the destination makes a fresh installation page, so
        // a test can go through a second run.
        destination->next = [this, result] {
            auto* progress = new ScriptedPage(destination, QString("Installing Vorn II"));
            progress->onActivate = [](WizardHost& host) {
                host.setQuitEnabled(false);
                host.setContinueEnabled(false);
            };
            progress->next = result;
            return progress;
        };
        frame->showPage(destination, true);
        frame->pressContinue();
        // Quitting is forbidden by the installation page alone, so this shows the frame has
        // reached it.
        ASSERT_FALSE(frame->quitEnabled());
        // Continue is disabled here and a click on it would do nothing, hence the direct call.
        frame->pressContinue();
    }

    // A stand-in player that writes its arguments into `dir`.
    std::string recordingPlayer() {
        // Writes the number of arguments, then one argument per line. The text goes to a temporary
        // name and is renamed when complete, so a test that sees `args` never reads half of it.
        std::string player =
            dir.write("player", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        ::chmod(player.c_str(), 0755);
        return player;
    }

    // Key presses reach the default button through the window, so the tests that send Return call
    // this first.
    void showAndActivate() {
        window->resize(WizardPanel::WIDTH, WizardPanel::HEIGHT);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    TempDir dir;
    std::unique_ptr<QWidget> window;
    WizardPanel* frame = nullptr;
    ScriptedPage* destination = nullptr;
    // What setOverride returned in SetUp, handed back to it in TearDown.
    std::optional<DoubleClickInterval::Milliseconds> savedInterval;
};

TEST_F(ResultPagesTest, TheSuccessPageShowsPictureHeadlineAndSentence) {
    SuccessPage page;
    std::vector<QLabel*> labels = labelsOf(page);
    ASSERT_EQ(labels.size(), 3u);
    // Both images are converted to one format, since QImage also compares formats and equal pixels
    // stored differently would count as unequal.
    EXPECT_EQ(
        labels[0]->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        testsupport::resourceImage(InstallerResources::SUCCESS_IMAGE).convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(labels[0]->text().isEmpty());
    // 34 pixels above the picture and 12 below it. The headline has no margins of its own, and the
    // sentence keeps its distance with 28 on top.
    EXPECT_EQ(labels[0]->contentsMargins(), QMargins(0, 34, 0, 12));
    EXPECT_EQ(labels[1]->text(), "Install Succeeded");
    EXPECT_TRUE(isFont(labels[1]->font(), true, 24));
    EXPECT_EQ(labels[1]->contentsMargins(), QMargins());
    EXPECT_EQ(labels[2]->text(), "The software was sucessfully installed.");
    EXPECT_TRUE(isFont(labels[2]->font(), false, 13));
    EXPECT_EQ(labels[2]->contentsMargins(), QMargins(0, 28, 0, 0));
    EXPECT_EQ(page.previousPage(), nullptr);
    EXPECT_EQ(page.sizeHint(), QSize(418, 331));
    expectStackedAndCentred(page, labels);
}

TEST_F(ResultPagesTest, TheFailurePageWrapsItsSentenceInTheDefaultFont) {
    FailurePage page(destination);
    std::vector<QLabel*> labels = labelsOf(page);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(
        labels[0]->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        testsupport::resourceImage(InstallerResources::WARNING_IMAGE).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(labels[0]->contentsMargins(), QMargins(0, 34, 0, 12));
    EXPECT_EQ(labels[1]->text(), "Install Failed");
    EXPECT_TRUE(isFont(labels[1]->font(), true, 24));
    QLabel* message = labels[2];
    EXPECT_TRUE(isFont(message->font(), false, 13));
    EXPECT_EQ(message->contentsMargins(), QMargins(40, 28, 0, 0));
    EXPECT_EQ(page.previousPage(), destination);
    EXPECT_EQ(page.sizeHint(), QSize(418, 331));

    QString text = message->text();
    ASSERT_TRUE(text.startsWith("<html>") && text.endsWith(" </html>")) << text.toStdString();
    // "<html>" has 6 characters and "</html>" 7, so 13 fewer characters from position 6 on leave
    // the lines between the tags. "<html>ab cd </html>", 19 long, yields "ab cd " with its
    // trailing space.
    QStringList lines = text.mid(6, text.size() - 13).split("<br>");
    EXPECT_GT(lines.size(), 1);
    QFontMetrics systemFont(QApplication::font());
    // A line may exceed 350 pixels if it is one single word, which cannot be broken. Trimming
    // first keeps a space at the line's end from counting as a place to break.
    for (const QString& line : lines)
        EXPECT_TRUE(systemFont.horizontalAdvance(line) <= 350 || !line.trimmed().contains(' '))
            << line.toStdString();
    // Joining with nothing in between restores the sentence if each break kept its space.
    EXPECT_EQ(lines.join("").trimmed(), FAILURE_MESSAGE);
    // Wrapped as the default font measures it, not as the label's own font would.
    QLabel reference(FAILURE_MESSAGE);
    reference.setFont(QApplication::font());
    WizardPage::wrapLabel(reference, 350);
    EXPECT_EQ(text, reference.text());
}

TEST_F(ResultPagesTest, TheFailureSentenceIsCentredTwentyPixelsRightOfThePagesCentre) {
    // The sentence is wrapped by the default font's measure but drawn in the label's own, so the
    // two are made the same before the geometry is checked.
    SystemFontAsInstallerFont systemFont;
    FailurePage page(destination);
    std::vector<QLabel*> labels = labelsOf(page);
    ASSERT_EQ(labels.size(), 3u);
    expectStackedAndCentred(page, labels);
    // The left margin alone shifts the text's centre right of the page's centre line.
    QLabel* message = labels[2];
    // Twice the centre of the area right of the 40 pixel margin. For a centred label 2x + width is
    // 418, so this gives 418 + 40 = 458, twice 229: the page's centre 209 plus half the margin.
    int textCentreTwice = 2 * (message->x() + 40) + (message->width() - 40);
    EXPECT_LE(std::abs(textCentreTwice - 2 * (209 + 20)), 1);
}

TEST_F(ResultPagesTest, SuccessNamesTheButtonCloseAsDefaultAndPlaysTheSoundAfterTheSwitch) {
    // Set before the run, since activating the success page is what posts the sound.
    SuccessPage::setSoundPlayer(recordingPlayer());
    runTo([] { return new SuccessPage; });
    EXPECT_NE(dynamic_cast<SuccessPage*>(frame->currentPage()), nullptr);
    EXPECT_EQ(frame->pageTitle(), "Installation completed successfully");
    EXPECT_EQ(frame->continueButton()->text(), "Close");
    EXPECT_TRUE(frame->continueButton()->isEnabled());
    EXPECT_TRUE(frame->continueButton()->isDefault());
    EXPECT_FALSE(frame->backButton()->isEnabled());
    EXPECT_TRUE(frame->quitEnabled());
    // Destination is step 0, installation 1 and the result 2.
    EXPECT_EQ(frame->stepIndex(), 2);
    // Posted by the activation: nothing has started until the interface thread gets to it.
    EXPECT_NE(::access((dir / "args").c_str(), F_OK), 0);

    // Events are processed while waiting, because the player is started from the interface thread,
    // which is this one.
    ASSERT_TRUE(testsupport::pollUntil([&] { return ::access((dir / "args").c_str(), F_OK) == 0; },
                                       std::chrono::seconds(60), std::chrono::milliseconds(10),
                                       [] { QCoreApplication::processEvents(); }));
    // One argument, the path of the sound file.
    EXPECT_EQ(testsupport::readFile(dir / "args"),
              "1\n" + std::string(VORN_BUNDLE_RESOURCES) + "/success.aif\n");
    // Playing the sound closes nothing; the exit comes from the click below.
    EXPECT_TRUE(recorder.exits.empty());

    frame->continueButton()->click();
    EXPECT_EQ(recorder.exits, std::vector<int>{0});
}

TEST_F(ResultPagesTest, ReturnPressesCloseOnTheSuccessPageOnly) {
    // Keeps the real player from running during this test.
    SuccessPage::setSoundPlayer(recordingPlayer());
    showAndActivate();
    runTo([] { return new SuccessPage; });
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(recorder.exits, std::vector<int>{0});
}

TEST_F(ResultPagesTest, ReturnDoesNothingOnTheFailurePage) {
    showAndActivate();
    runTo([this] { return new FailurePage(destination); });
    // The failure page leaves Continue without the default mark, so Return finds no button to
    // press.
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.exits.empty());
    EXPECT_NE(dynamic_cast<FailurePage*>(frame->currentPage()), nullptr);
}

TEST_F(ResultPagesTest, AMissingPlayerIsOnlyATraceOnTheErrorOutput) {
    SuccessPage::setSoundPlayer(dir / "no-such-player");
    testsupport::CaptureStderr errors;
    runTo([] { return new SuccessPage; });
    // The first pass delivers the posted start of the player, the second takes whatever that
    // queued in turn.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    std::string trace = errors.text();
    EXPECT_NE(trace.find("no-such-player"), std::string::npos) << trace;
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_NE(dynamic_cast<SuccessPage*>(frame->currentPage()), nullptr);
    EXPECT_EQ(frame->continueButton()->text(), "Close");
}

TEST_F(ResultPagesTest, FailureLeadsBackToTheDestinationPageAsItWasLeft) {
    // Collects each failure page made, to tell the second run's page from the first's.
    std::vector<FailurePage*> failures;
    runTo([&] {
        failures.push_back(new FailurePage(destination));
        return failures.back();
    });
    EXPECT_EQ(frame->pageTitle(), "Installation had errors");
    EXPECT_EQ(frame->continueButton()->text(), "Close");
    EXPECT_FALSE(frame->continueButton()->isDefault());
    EXPECT_TRUE(frame->backButton()->isEnabled());
    EXPECT_TRUE(frame->quitEnabled());

    frame->backButton()->click();
    EXPECT_EQ(frame->currentPage(), destination);
    EXPECT_EQ(frame->pageTitle(), "Select a Destination");
    // Not "Install", which the page's activation would have set: going back does not activate it
    // again.
    EXPECT_EQ(frame->continueButton()->text(), "Continue");
    EXPECT_EQ(frame->stepIndex(), 0);

    // A second run that fails again makes a new failure page whose way back is the same.
    frame->pressContinue();
    // Two presses make one run: destination to installation, installation to failure.
    frame->pressContinue();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(frame->currentPage(), failures[1]);
    frame->backButton()->click();
    EXPECT_EQ(frame->currentPage(), destination);
    // Still the single activation of the first showing, after two ways back.
    EXPECT_EQ(destination->activations, 1);

    frame->pressContinue();
    frame->pressContinue();
    // Close on the failure page also ends with exit code 0.
    frame->continueButton()->click();
    EXPECT_EQ(recorder.exits, std::vector<int>{0});
}

} // namespace
