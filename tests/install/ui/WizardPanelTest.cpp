#include "install/ui/WizardPanel.h"
#include "install/ui/DoubleClickInterval.h"
#include "install/ui/PageArea.h"
#include "install/utils/InstallerResources.h"
#include "support/CaptureStderr.h"
#include "support/PollUntil.h"

#include "ScriptedPage.h"
#include "WidgetTestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include <unistd.h>

using install::ui::DoubleClickInterval;
using install::ui::WizardHost;
using install::ui::WizardPage;
using install::ui::WizardPanel;
using install::utils::InstallerResources;
using testsupport::ScriptedPage;

namespace {

enum class Marker { Current, Done, Future };

const std::array<QString, 5> STEP_NAMES = {"Introduction", "Installation Type", "Destination Select",
                                           "Installation", "Summary"};

// The frame's own drawing as it should be, stated in frame coordinates: the background, the title's
// baseline at 183, 25, step i's marker at 23, 63 + 25i and its name's baseline at 38, 72 + 25i, names
// black and bold up to the first step still marked as not reached, grey and plain from there on.
QImage expectedDrawing(const std::optional<QString>& title, const std::array<Marker, 5>& markers) {
    QImage image(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, testsupport::resourceImage(InstallerResources::BACKGROUND_IMAGE));
    painter.setPen(Qt::black);
    if (title) {
        painter.setFont(InstallerResources::font(InstallerResources::BOLD, 14));
        painter.drawText(183, 25, *title);
    }
    bool reached = true;
    for (int i = 0; i < 5; ++i) {
        int slot = markers[i] == Marker::Current ? InstallerResources::BLUE_DOT_IMAGE
                   : markers[i] == Marker::Done  ? InstallerResources::GRAY_DOT_IMAGE
                                                 : InstallerResources::GRAY_DOT_DISABLED_IMAGE;
        painter.drawImage(23, 63 + 25 * i, testsupport::resourceImage(slot));
        reached = reached && markers[i] != Marker::Future;
        painter.setPen(reached ? QColor(Qt::black) : QColor(128, 128, 128));
        painter.setFont(
            InstallerResources::font(reached ? InstallerResources::BOLD : InstallerResources::PLAIN, 13));
        painter.drawText(38, 72 + 25 * i, STEP_NAMES[i]);
    }
    return image;
}

QImage ownDrawing(WizardPanel& frame) {
    QImage image(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    frame.paint(painter);
    return image;
}

// Which rows differ, so a failure says whether it is the title or which step.
std::string differingRows(const QImage& actual, const QImage& expected) {
    std::string rows;
    int first = -1;
    for (int y = 0; y <= actual.height(); ++y) {
        bool differs = y < actual.height() && std::memcmp(actual.constScanLine(y), expected.constScanLine(y),
                                                          actual.bytesPerLine()) != 0;
        if (differs && first < 0)
            first = y;
        if (!differs && first >= 0) {
            rows += std::to_string(first) + "-" + std::to_string(y - 1) + " ";
            first = -1;
        }
    }
    return rows.empty() ? "none" : rows;
}

// Tries `attempt`, letting the event loop run in between, until it succeeds or a generous bound is
// reached; answers whether it succeeded. An attempt may act, so none is made after the first success.
bool eventually(const std::function<bool()>& attempt) {
    return testsupport::pollUntil(attempt, std::chrono::seconds(60), std::chrono::milliseconds(10),
                                  [] { QCoreApplication::processEvents(); });
}

// What a window system delivers for a double click: a press and a release, then the second press as
// a double-click event and its release.
void doubleClick(QWidget& widget) {
    QTest::mousePress(&widget, Qt::LeftButton);
    QTest::mouseRelease(&widget, Qt::LeftButton);
    QTest::mouseDClick(&widget, Qt::LeftButton);
    QTest::mouseRelease(&widget, Qt::LeftButton);
}

class WizardPanelTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        frame = testsupport::newFrameInHiddenWindow(window);
        // Tests press faster than a user; those of the double-click guard set the interval they need.
        savedInterval = DoubleClickInterval::setOverride(std::chrono::milliseconds(0));
    }

    void TearDown() override {
        DoubleClickInterval::setOverride(savedInterval);
        window.reset();
        for (const QPointer<ScriptedPage>& page : made)
            if (page && !page->parent())
                delete page.data();
    }

    ScriptedPage* page(WizardPage* previous, std::optional<QString> title = std::nullopt) {
        auto* created = new ScriptedPage(previous, std::move(title));
        made.emplace_back(created);
        return created;
    }

    // Page k of a walk of five, whose next page is created when asked for. The second sets no title;
    // the fifth's previous page is the third, as the failure page's is the destination page.
    ScriptedPage* stepPage(int k, WizardPage* previous) {
        std::optional<QString> title;
        if (k != 1)
            title = k == 0 ? QString("Welcome to Vorn II") : "Title " + QString::number(k);
        ScriptedPage* created = page(previous, title);
        chain[k] = created;
        if (k < 4)
            created->next = [this, k, created] { return stepPage(k + 1, k == 3 ? chain[2] : created); };
        return created;
    }

    void walkOfFive() { stepPage(0, nullptr); }

    void expectDrawing(const std::optional<QString>& title, const std::array<Marker, 5>& markers,
                       const char* when) {
        QImage actual = ownDrawing(*frame);
        QImage expected = expectedDrawing(title, markers);
        EXPECT_TRUE(actual == expected) << when << ": rows differing: " << differingRows(actual, expected);
    }

    void pressContinueButton() { frame->buttonPressed(frame->continueButton()); }
    void pressBackButton() { frame->buttonPressed(frame->backButton()); }

    // The installation-type page, then a destination page that names Continue "Install" and makes it
    // the default button, then the installation page.
    void typeDestinationInstall() {
        type = page(nullptr, "Welcome");
        destination = page(type, "Destination");
        progress = page(destination, "Installing");
        type->next = [this] { return destination; };
        destination->next = [this] { return progress; };
        destination->onActivate = [](WizardHost& host) {
            host.setContinueText("Install");
            host.setContinueDefault(true);
        };
    }

    // Return reaches the default button only in the active window.
    void showAndActivate() {
        window->resize(WizardPanel::WIDTH, WizardPanel::HEIGHT);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<QWidget> window;
    WizardPanel* frame = nullptr;
    std::vector<QPointer<ScriptedPage>> made;
    std::array<ScriptedPage*, 5> chain{};
    ScriptedPage* type = nullptr;
    ScriptedPage* destination = nullptr;
    ScriptedPage* progress = nullptr;
    std::optional<DoubleClickInterval::Milliseconds> savedInterval;
};

TEST_F(WizardPanelTest, TheThreeMarkersAreDistinctPictures) {
    // Otherwise the drawings below could not tell a wrong marker from the right one.
    const QImage current = testsupport::resourceImage(InstallerResources::BLUE_DOT_IMAGE);
    const QImage done = testsupport::resourceImage(InstallerResources::GRAY_DOT_IMAGE);
    const QImage future = testsupport::resourceImage(InstallerResources::GRAY_DOT_DISABLED_IMAGE);
    EXPECT_NE(current, done);
    EXPECT_NE(done, future);
    EXPECT_NE(current, future);
    EXPECT_FALSE(testsupport::resourceImage(InstallerResources::BACKGROUND_IMAGE).isNull());
}

TEST_F(WizardPanelTest, MarkersAndStepFontsFollowAForwardWalkAndGoBack) {
    using M = Marker;
    walkOfFive();
    frame->showPage(chain[0], true);
    EXPECT_FALSE(frame->backButton()->isEnabled());
    EXPECT_TRUE(frame->continueButton()->isEnabled());
    expectDrawing("Welcome to Vorn II", {M::Current, M::Future, M::Future, M::Future, M::Future}, "welcome");

    // The second page sets no title: the header keeps the welcome page's.
    pressContinueButton();
    expectDrawing("Welcome to Vorn II", {M::Done, M::Current, M::Future, M::Future, M::Future}, "step 1");
    pressContinueButton();
    expectDrawing("Title 2", {M::Done, M::Done, M::Current, M::Future, M::Future}, "step 2");
    pressContinueButton();
    expectDrawing("Title 3", {M::Done, M::Done, M::Done, M::Current, M::Future}, "step 3");
    pressContinueButton();
    expectDrawing("Title 4", {M::Done, M::Done, M::Done, M::Done, M::Current}, "step 4");
    EXPECT_EQ(frame->stepIndex(), 4);

    // Back from the last page to the third: the later steps keep the done marker, all names bold black.
    pressBackButton();
    EXPECT_EQ(frame->currentPage(), chain[2]);
    EXPECT_EQ(frame->stepIndex(), 2);
    expectDrawing("Title 2", {M::Done, M::Done, M::Current, M::Done, M::Done}, "back at step 2");
    for (ScriptedPage* shown : chain)
        EXPECT_EQ(shown->activations, 1);
}

TEST_F(WizardPanelTest, AStepNeverPaintedWhileCurrentKeepsTheFutureMarkerAndGreysTheRest) {
    using M = Marker;
    walkOfFive();
    frame->showPage(chain[0], true);
    ownDrawing(*frame);
    pressContinueButton();
    pressContinueButton();
    // Step 1 was current at no paint: from it on names are grey and plain, the current one included.
    expectDrawing("Title 2", {M::Done, M::Future, M::Current, M::Future, M::Future}, "after two moves");
}

TEST_F(WizardPanelTest, EachPageIsActivatedOnceAndGoBackRestoresItsTitleAndTheDefaultControls) {
    ScriptedPage* welcome = page(nullptr, "Welcome");
    ScriptedPage* type = page(welcome);
    ScriptedPage* destination = page(type, "Destination");
    ScriptedPage* progress = page(destination, "Installing");
    welcome->next = [&] { return type; };
    type->next = [&] { return destination; };
    destination->next = [&] { return progress; };
    destination->onActivate = [](WizardHost& host) {
        host.setContinueText("Install");
        host.setContinueEnabled(false);
        host.setContinueDefault(true);
        host.setQuitEnabled(false);
    };
    progress->onActivate = [](WizardHost& host) { host.setQuitEnabled(false); };

    frame->showPage(welcome, true);
    pressContinueButton();
    EXPECT_EQ(frame->pageTitle(), "Welcome");
    pressContinueButton();
    EXPECT_EQ(frame->continueButton()->text(), "Install");
    EXPECT_FALSE(frame->continueButton()->isEnabled());
    EXPECT_TRUE(frame->continueButton()->isDefault());
    EXPECT_FALSE(frame->quitEnabled());
    EXPECT_FALSE(testsupport::quitItemEnabled());

    // Continue is disabled, yet pressContinue moves on.
    frame->pressContinue();
    EXPECT_EQ(frame->currentPage(), progress);
    EXPECT_EQ(frame->pageTitle(), "Installing");
    EXPECT_FALSE(frame->continueButton()->isDefault());

    pressBackButton();
    EXPECT_EQ(frame->currentPage(), destination);
    EXPECT_EQ(frame->pageTitle(), "Destination");
    EXPECT_EQ(frame->continueButton()->text(), "Continue");
    EXPECT_TRUE(frame->continueButton()->isEnabled());
    EXPECT_FALSE(frame->continueButton()->isDefault());
    EXPECT_TRUE(frame->quitEnabled());
    EXPECT_TRUE(testsupport::quitItemEnabled());
    EXPECT_TRUE(frame->backButton()->isEnabled());
    EXPECT_EQ(destination->activations, 1);

    // The type page set no title, and the one it showed was recorded for it.
    pressBackButton();
    EXPECT_EQ(frame->currentPage(), type);
    EXPECT_EQ(frame->pageTitle(), "Welcome");
    EXPECT_EQ(frame->stepIndex(), 1);
    pressBackButton();
    EXPECT_FALSE(frame->backButton()->isEnabled());
    EXPECT_EQ(frame->stepIndex(), 0);
    EXPECT_EQ(welcome->activations, 1);
    EXPECT_EQ(type->activations, 1);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(recorder.exits.empty());
}

TEST_F(WizardPanelTest, OnlyTheShownPageIsInThePageAreaAndFillsItInsideTheBorder) {
    ScriptedPage* first = page(nullptr, "First");
    ScriptedPage* second = page(first);
    first->next = [&] { return second; };
    EXPECT_EQ(first->windowAtActivation, nullptr);
    frame->showPage(first, true);
    pressContinueButton();
    EXPECT_EQ(second->windowAtActivation, nullptr) << "activated before it is put into the page area";
    EXPECT_EQ(second->parentWidget(), frame->pageArea());
    EXPECT_EQ(second->geometry(), QRect(1, 1, 416, 329));
    EXPECT_EQ(first->getWindow(), window.get());
    EXPECT_FALSE(first->isVisibleTo(frame->pageArea()));
    EXPECT_TRUE(second->isVisibleTo(frame->pageArea()));
    EXPECT_EQ(frame->pageArea()->layout()->count(), 1);
}

TEST_F(WizardPanelTest, ChildrenSitWhereTheyBelongAndDrawOverTheFramesOwnDrawing) {
    EXPECT_EQ(frame->sizeHint(), QSize(620, 418));
    EXPECT_EQ(frame->pageArea()->geometry(), QRect(181, 37, 418, 331));
    EXPECT_EQ(frame->pageArea()->sizeHint(), QSize(418, 331));
    EXPECT_EQ(frame->backButton()->geometry(), QRect(407, 378, 100, 29));
    EXPECT_EQ(frame->continueButton()->geometry(), QRect(507, 378, 100, 29));
    EXPECT_EQ(frame->backButton()->text(), "Go Back");
    EXPECT_EQ(frame->continueButton()->text(), "Continue");
    EXPECT_TRUE(frame->quitEnabled());

    frame->showPage(page(nullptr, "Welcome"), true);
    QImage whole(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    frame->render(&whole);
    const QRgb grey = qRgb(128, 128, 128);
    EXPECT_EQ(whole.pixel(181, 37), grey);
    EXPECT_EQ(whole.pixel(598, 367), grey);
    EXPECT_EQ(whole.pixel(390, 200), qRgb(255, 255, 255)) << "a transparent page shows the white area";
    // The frame's own drawing is under the page area but shows beside it.
    QImage own = ownDrawing(*frame);
    EXPECT_EQ(whole.pixel(10, 400), own.pixel(10, 400));
    EXPECT_NE(whole.copy(507, 378, 100, 29), own.copy(507, 378, 100, 29)) << "the button is drawn on top";
}

TEST_F(WizardPanelTest, TheFirstPaintShowsTheFirstFrameImageOnce) {
    frame->showPage(page(nullptr, "Welcome"), true);
    QImage first(WizardPanel::WIDTH, WizardPanel::HEIGHT, QImage::Format_ARGB32_Premultiplied);
    first.fill(qRgb(200, 0, 200));
    frame->setFirstFrameImage(first);

    QImage shown = ownDrawing(*frame);
    EXPECT_EQ(shown, first);
    using M = Marker;
    QImage afterwards = ownDrawing(*frame);
    EXPECT_EQ(afterwards,
              expectedDrawing("Welcome", {M::Current, M::Future, M::Future, M::Future, M::Future}));
}

TEST_F(WizardPanelTest, ContinueRefusedByThePageChangesNothing) {
    ScriptedPage* shown = page(nullptr, "Welcome");
    shown->mayContinue = [] { return false; };
    shown->next = [&] { return page(shown); };
    frame->showPage(shown, true);
    pressContinueButton();
    EXPECT_EQ(frame->currentPage(), shown);
    EXPECT_EQ(frame->stepIndex(), 0);
    EXPECT_EQ(shown->continueQuestions, 1);
    EXPECT_EQ(shown->nextPageCalls, 0);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(WizardPanelTest, NoNextPageEndsTheProcessWithStatusZero) {
    ScriptedPage* last = page(nullptr, "Done");
    frame->showPage(last, true);
    pressContinueButton();
    EXPECT_EQ(recorder.exits, std::vector<int>{0});
    EXPECT_TRUE(recorder.messages.empty());
}

enum class FailingStep { CanContinue, NextPage, Activate };

void PrintTo(FailingStep step, std::ostream* out) {
    *out << (step == FailingStep::CanContinue ? "CanContinue"
             : step == FailingStep::NextPage  ? "NextPage"
                                              : "Activate");
}

class WizardPanelFailureTest : public WizardPanelTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(WizardPanelFailureTest, AFailureIsReportedAndTheShownPageStaysCurrentWithItsControls) {
    ScriptedPage* welcome = page(nullptr, "Welcome");
    ScriptedPage* shown = page(welcome, "Destination");
    welcome->next = [&] { return shown; };
    shown->onActivate = [](WizardHost& host) {
        host.setContinueText("Install");
        host.setQuitEnabled(false);
    };
    ScriptedPage* failing = nullptr;
    switch (GetParam()) {
    case FailingStep::CanContinue:
        shown->mayContinue = []() -> bool { throw std::runtime_error("no answer today"); };
        break;
    case FailingStep::NextPage:
        shown->next = []() -> WizardPage* { throw std::logic_error("no answer today"); };
        break;
    case FailingStep::Activate:
        shown->next = [&] {
            failing = page(shown, "Never seen");
            failing->onActivate = [](WizardHost& host) {
                host.setContinueText("Half done");
                host.setContinueEnabled(false);
                host.setQuitEnabled(true);
                throw std::runtime_error("no answer today");
            };
            return failing;
        };
        break;
    }
    frame->showPage(welcome, true);
    pressContinueButton();

    testsupport::CaptureStderr errors;
    pressContinueButton();
    std::string trace = errors.text();

    EXPECT_NE(trace.find("no answer today"), std::string::npos) << trace;
    ASSERT_EQ(recorder.messages.size(), 1u);
    const auto& message = recorder.messages[0];
    EXPECT_EQ(message.text, "Something went wrong. Please close this installer and try again.");
    EXPECT_EQ(message.title, "Message");
    EXPECT_EQ(message.icon, QMessageBox::Information);
    // A page whose activation failed is not in the window yet, so its box belongs to none.
    EXPECT_EQ(message.owner, GetParam() == FailingStep::Activate ? nullptr : window.get());

    EXPECT_EQ(frame->currentPage(), shown);
    EXPECT_EQ(frame->stepIndex(), 1);
    EXPECT_EQ(frame->pageTitle(), "Destination");
    EXPECT_EQ(frame->continueButton()->text(), "Install");
    EXPECT_TRUE(frame->continueButton()->isEnabled());
    EXPECT_TRUE(frame->backButton()->isEnabled());
    EXPECT_FALSE(frame->quitEnabled());
    EXPECT_FALSE(testsupport::quitItemEnabled());
    EXPECT_EQ(frame->pageArea()->layout()->itemAt(0)->widget(), shown);
    EXPECT_TRUE(recorder.exits.empty());

    // What the user presses next acts on the page on screen.
    pressBackButton();
    EXPECT_EQ(frame->currentPage(), welcome);
    EXPECT_EQ(frame->stepIndex(), 0);
    EXPECT_EQ(frame->pageTitle(), "Welcome");
}

INSTANTIATE_TEST_SUITE_P(EachStep, WizardPanelFailureTest,
                         ::testing::Values(FailingStep::CanContinue, FailingStep::NextPage,
                                           FailingStep::Activate),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST_F(WizardPanelTest, AfterAFailedActivationContinueTriesANewNextPage) {
    ScriptedPage* welcome = page(nullptr, "Welcome");
    int attempts = 0;
    ScriptedPage* second = nullptr;
    welcome->next = [&] {
        second = page(welcome, "Second");
        if (++attempts == 1)
            second->onActivate = [](WizardHost&) { throw std::runtime_error("first attempt fails"); };
        return second;
    };
    frame->showPage(welcome, true);
    {
        testsupport::CaptureStderr quiet;
        pressContinueButton();
    }
    EXPECT_EQ(frame->currentPage(), welcome);
    pressContinueButton();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(frame->currentPage(), second);
    EXPECT_EQ(frame->stepIndex(), 1);
    EXPECT_EQ(frame->pageTitle(), "Second");
    pressBackButton();
    EXPECT_EQ(frame->currentPage(), welcome);
    EXPECT_EQ(frame->stepIndex(), 0);
}

TEST_F(WizardPanelTest, PressContinueFromAnotherThreadRunsOnTheInterfaceThreadAndWaits) {
    ScriptedPage* welcome = page(nullptr, "Welcome");
    ScriptedPage* next = page(welcome, "Next");
    welcome->next = [&] { return next; };
    QThread* activatedOn = nullptr;
    next->onActivate = [&](WizardHost& host) {
        activatedOn = QThread::currentThread();
        host.setContinueEnabled(false);
    };
    frame->showPage(welcome, true);
    frame->setContinueEnabled(false);

    QEventLoop loop;
    int activationsSeenByCaller = -1;
    std::thread worker([&] {
        frame->pressContinue();
        activationsSeenByCaller = next->activations;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    EXPECT_EQ(activationsSeenByCaller, 1) << "the call returns only once the page change is done";
    EXPECT_EQ(activatedOn, frame->thread());
    EXPECT_EQ(frame->currentPage(), next);
}

struct UserPress {
    const char* name;
    std::function<void(QWidget& window, QPushButton& continueButton)> press;
};

void PrintTo(const UserPress& press, std::ostream* out) {
    *out << press.name;
}

class WizardPanelUserPressTest : public WizardPanelTest, public ::testing::WithParamInterface<UserPress> {};

TEST_P(WizardPanelUserPressTest, AUserPressWithinTheIntervalAfterAPageChangeIsIgnoredPressContinueIsNot) {
    typeDestinationInstall();
    showAndActivate();
    // Longer than any test takes: every press below comes within the interval.
    DoubleClickInterval::setOverride(std::chrono::hours(1));
    frame->showPage(type, true);
    frame->pressContinue();
    ASSERT_EQ(frame->currentPage(), destination) << "a press from code is never ignored";
    ASSERT_TRUE(frame->continueButton()->isDefault());

    GetParam().press(*window, *frame->continueButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->currentPage(), destination);
    EXPECT_EQ(destination->continueQuestions, 0);

    // The same press is taken once the interval has passed: it was the guard that held it back.
    DoubleClickInterval::setOverride(std::chrono::milliseconds(0));
    GetParam().press(*window, *frame->continueButton());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->currentPage(), progress);
    EXPECT_EQ(destination->continueQuestions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    ClickAndReturn, WizardPanelUserPressTest,
    ::testing::Values(
        UserPress{"Click", [](QWidget&, QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }},
        UserPress{"Return", [](QWidget& window, QPushButton&) { QTest::keyClick(&window, Qt::Key_Return); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WizardPanelTest, WithTheSystemsIntervalADoubleClickMovesOnOnePageAndALaterClickIsTaken) {
    typeDestinationInstall();
    showAndActivate();
    QPushButton& continueButton = *frame->continueButton();

    // Without an interval the double click presses Continue twice, Install included.
    frame->showPage(type, true);
    doubleClick(continueButton);
    ASSERT_EQ(frame->currentPage(), progress);
    ASSERT_EQ(destination->continueQuestions, 1);

    DoubleClickInterval::setOverride(std::nullopt);
    const qint64 interval = DoubleClickInterval::get().count();
    ASSERT_EQ(interval, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    ASSERT_GT(interval, 0);

    // Double clicks on the type page until one's first click is taken: before the page is shown for
    // the interval, both clicks are ignored. The clock runs from before the first click, so a second
    // click it finds inside the interval came inside the interval after the page change; on a machine
    // so slow that the interval passed between the two, the walk goes back and tries again.
    int questionsBefore = 0;
    ASSERT_TRUE(eventually([&] {
        while (frame->currentPage() != type)
            pressBackButton();
        questionsBefore = destination->continueQuestions;
        QElapsedTimer sinceFirstClick;
        sinceFirstClick.start();
        doubleClick(continueButton);
        return frame->currentPage() != type && sinceFirstClick.elapsed() < interval;
    }));
    EXPECT_EQ(frame->currentPage(), destination);
    EXPECT_EQ(continueButton.text(), "Install");
    EXPECT_EQ(destination->continueQuestions, questionsBefore) << "Install was pressed";

    // Once the interval has passed, a click on Install is taken.
    ASSERT_TRUE(eventually([&] {
        QTest::mouseClick(&continueButton, Qt::LeftButton);
        return frame->currentPage() != destination;
    }));
    EXPECT_EQ(frame->currentPage(), progress);
    EXPECT_EQ(destination->continueQuestions, questionsBefore + 1);
}

TEST_F(WizardPanelTest, ContinueDefaultOutsideAWindowDoesNothing) {
    WizardPanel alone;
    alone.setContinueDefault(true);
    EXPECT_FALSE(alone.continueButton()->isDefault());
}

} // namespace
