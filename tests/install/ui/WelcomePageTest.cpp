// The wizard's first page, alone and in the wizard frame.
#include "install/ui/WelcomePage.h"
#include "install/ui/InstallTypePage.h"
#include "install/ui/WizardPanel.h"

#include "RecordingWizardHost.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using install::ui::InstallTypePage;
using install::ui::WelcomePage;
using install::ui::WizardPanel;

namespace {

class WelcomePageTest : public testsupport::WidgetTest {};

} // namespace

TEST_F(WelcomePageTest, ShowsTheWelcomePictureCentredOnTheWholePage) {
    WelcomePage page;
    page.resize(WelcomePage::WIDTH, WelcomePage::HEIGHT);
    page.show();
    QLabel* picture = page.pictureLabel();
    ASSERT_NE(picture, nullptr);
    // Converted to a format without alpha on both sides, so the colours are compared and not how
    // each image is stored.
    EXPECT_EQ(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              testsupport::resourceImage(install::utils::InstallerResources::WELCOME_IMAGE)
                  .convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(picture->alignment(), Qt::AlignCenter);
    // With the label as large as the page, its centred alignment puts the picture in the middle of
    // the page.
    EXPECT_EQ(picture->geometry(), page.rect()) << "the picture's label takes the whole page";
    EXPECT_EQ(page.previousPage(), nullptr);
}

TEST_F(WelcomePageTest, SetsOnlyItsTitleAndMakesANewTypePageOnEveryContinue) {
    WelcomePage page;
    testsupport::RecordingWizardHost host;
    page.activate(host);
    EXPECT_EQ(host.pageTitle, QString("Welcome to the Vorn II 1.8.0 Installer"));
    EXPECT_FALSE(host.continueText) << "the frame's Continue stays as it is";
    // An empty list means the page did not touch Continue at all, not even to enable it.
    EXPECT_TRUE(host.continueEnabled.empty());
    EXPECT_TRUE(page.canContinue());

    // No frame takes these pages, so the test owns them. They point back to `page`, which is
    // declared earlier and so outlives them.
    std::unique_ptr<install::ui::WizardPage> first(page.nextPage());
    std::unique_ptr<install::ui::WizardPage> second(page.nextPage());
    ASSERT_NE(dynamic_cast<InstallTypePage*>(first.get()), nullptr);
    ASSERT_NE(dynamic_cast<InstallTypePage*>(second.get()), nullptr);
    // Both are alive at once, so different addresses prove two separate pages.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->previousPage(), &page);
}

TEST_F(WelcomePageTest, OpensTheWizardWithGoBackDisabledAndKeepsItsTitleOnTheTypePage) {
    WizardPanel frame;
    auto* welcome = new WelcomePage;
    frame.showPage(welcome, true);
    // The welcome page has no previous page to go back to.
    EXPECT_FALSE(frame.backButton()->isEnabled());
    EXPECT_TRUE(frame.continueButton()->isEnabled());
    EXPECT_EQ(frame.continueButton()->text(), QString("Continue"));
    EXPECT_EQ(frame.pageTitle(), WelcomePage::TITLE);
    EXPECT_EQ(frame.stepIndex(), 0);

    // Hands the button to the frame's handler directly, without a click, so the window need not be
    // shown.
    frame.buttonPressed(frame.continueButton());
    ASSERT_NE(dynamic_cast<InstallTypePage*>(frame.currentPage()), nullptr);
    EXPECT_EQ(frame.stepIndex(), 1);
    EXPECT_EQ(frame.pageTitle(), WelcomePage::TITLE) << "the type page sets no title of its own";
    EXPECT_TRUE(frame.backButton()->isEnabled());

    frame.buttonPressed(frame.backButton());
    // Going back returns to the same page object, not to a new welcome page.
    EXPECT_EQ(frame.currentPage(), welcome);
    EXPECT_EQ(frame.pageTitle(), WelcomePage::TITLE);
    // Neither direction brought up a message.
    EXPECT_TRUE(recorder.messages.empty());
}
