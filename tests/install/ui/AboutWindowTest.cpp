// The About window, as the application menu's About item shows it through the wizard frame.
#include "install/ui/AboutWindow.h"
#include "install/ui/CenterLayout.h"
#include "install/utils/InstallerResources.h"

#include "MainWindowFixture.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using install::ui::AboutWindow;
using install::ui::FrameWindow;
using install::utils::InstallerResources;
using testsupport::mainWindow;
using testsupport::mainWizard;
using testsupport::menuTitled;

namespace {

class AboutWindowTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The window is a single instance that outlives each test, so one test may leave it shown;
        // every test here starts with it hidden.
        AboutWindow::getInstance().hide();
    }
};

} // namespace

TEST_F(AboutWindowTest, IsMadeOnceHiddenUntitledAndCentredAtItsFixedSize) {
    AboutWindow& about = AboutWindow::getInstance();
    EXPECT_EQ(&AboutWindow::getInstance(), &about);
    EXPECT_TRUE(about.windowTitle().isEmpty());
    EXPECT_EQ(about.closeOperation(), FrameWindow::CloseOperation::Hide);
    // Equal minimum and maximum sizes are what keeps a Qt window from being resized; the check is
    // repeated below because showing the window adapts its size to the frame.
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "not resizable";
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The offscreen platform puts a thin frame around its windows, as a window manager does, and
    // tells its size at once.
    ASSERT_TRUE(mainWizard().handleAboutEvent());
    const QRect screen = about.screen()->geometry();
    // frameGeometry includes the window manager's frame. On a screen of 800 by 800 at the origin,
    // the corner would be at (800 - 284) / 2 = 258 and (800 - 186) / 2 = 307.
    EXPECT_EQ(about.frameGeometry(), QRect(screen.x() + (screen.width() - 284) / 2,
                                           screen.y() + (screen.height() - 186) / 2, 284, 186))
        << "its outer size, centred with no shift";
    EXPECT_LT(about.width(), 284) << "the contents leave room for the frame";
    EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "still not resizable";
}

TEST_F(AboutWindowTest, StacksIconNameVersionAndNoticeCentredInTheMiddle) {
    AboutWindow& about = AboutWindow::getInstance();
    mainWizard().handleAboutEvent();
    // Lets pending layout work finish, as the positions read below would otherwise be out of date.
    QApplication::processEvents();

    QWidget* content = about.centralWidget();
    ASSERT_NE(qobject_cast<install::ui::CenterLayout*>(content->layout()), nullptr);
    ASSERT_EQ(content->layout()->count(), 1);
    QWidget* panel = content->layout()->itemAt(0)->widget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), panel->sizeHint()) << "at its preferred size";
    // Centres are whole pixels, so an odd width inside an even one can be off by one without being
    // misplaced.
    EXPECT_LE(std::abs(panel->geometry().center().x() - content->rect().center().x()), 1);
    EXPECT_LE(std::abs(panel->geometry().center().y() - content->rect().center().y()), 1);

    auto* box = qobject_cast<QVBoxLayout*>(panel->layout());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 4);
    // One row per label from top to bottom, with the margins above and below its text. Style -1
    // marks the icon, which has a picture and no text, so its font is not checked.
    const struct {
        QString text;
        int style;
        int size;
        int above;
        int below;
    } rows[] = {
        {QString(), -1, 0, 0, 0},
        {"Vorn II 1.8.0 Installer", InstallerResources::BOLD, 14, 13, 0},
        {"Version 1.8.0", InstallerResources::PLAIN, 10, 9, 0},
        {AboutWindow::NOTICE, InstallerResources::PLAIN, 10, 8, 11},
    };
    int previousBottom = 0;
    for (int i = 0; i < 4; ++i) {
        auto* label = qobject_cast<QLabel*>(box->itemAt(i)->widget());
        ASSERT_NE(label, nullptr);
        const auto& row = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(label->text(), row.text);
        EXPECT_EQ(label->contentsMargins(), QMargins(0, row.above, 0, row.below));
        EXPECT_TRUE(box->itemAt(i)->alignment() & Qt::AlignHCenter);
        EXPECT_LE(std::abs(label->geometry().center().x() - panel->rect().center().x()), 1);
        EXPECT_EQ(label->y(), previousBottom) << "stacked without gaps";
        EXPECT_EQ(label->height(), label->sizeHint().height());
        EXPECT_GE(label->width(), label->sizeHint().width()) << "not clipped";
        // QRect::bottom() is the last row inside the rectangle: a label at 0 with height 20 has
        // bottom 19, and the next one must start at 20.
        previousBottom = label->geometry().bottom() + 1;
        if (row.style >= 0)
            EXPECT_EQ(label->font(), InstallerResources::font(row.style, row.size));
        else
            EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                      testsupport::resourceImage(InstallerResources::ICON_IMAGE)
                          .convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_LE(panel->width(), about.width()) << "the notice fits on one line";
}

TEST_F(AboutWindowTest, ClosingOnlyHidesItAndTheNextRequestShowsTheSameWindow) {
    // A QPointer becomes null when its object is deleted, so the check after close() tells hiding
    // from destruction.
    QPointer<AboutWindow> about = &AboutWindow::getInstance();
    ASSERT_TRUE(mainWizard().handleAboutEvent());
    EXPECT_TRUE(about->isVisible());
    const QPoint position = about->pos();

    // Quitting forbidden, as while the installation runs: the rules concern the main window only.
    mainWizard().setQuitEnabled(false);
    about->close();
    ASSERT_FALSE(about.isNull());
    EXPECT_FALSE(about->isVisible());
    EXPECT_TRUE(recorder.exits.empty());

    ASSERT_TRUE(mainWizard().handleAboutEvent());
    EXPECT_TRUE(about->isVisible());
    // Showing it again must keep the place it had before.
    EXPECT_EQ(about->pos(), position);
    EXPECT_EQ(&AboutWindow::getInstance(), about.data());
}

TEST_F(AboutWindowTest, CommandWHidesTheActiveAboutWindowAndLeavesTheMainWindow) {
    AboutWindow& about = AboutWindow::getInstance();
    mainWizard().handleAboutEvent();
    ASSERT_TRUE(testsupport::activate(about));
    // Qt maps ControlModifier to the Command key on macOS and to Control elsewhere.
    QTest::keyClick(&about, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_TRUE(recorder.exits.empty()) << "quitting is allowed, yet only the About window closed";
}

TEST_F(AboutWindowTest, ItsWindowItemAlwaysBringsTheMainWindowToTheFrontAndStaysUnchecked) {
    AboutWindow& about = AboutWindow::getInstance();
    mainWizard().handleAboutEvent();
    // Found by position, so the text is checked next to make sure it is the right item.
    QAction* item = menuTitled(*about.menuBar(), "Window")->actions()[3];
    EXPECT_EQ(item->text(), QString("Vorn II 1.8.0 Installer"));

    ASSERT_TRUE(testsupport::activate(about));
    item->trigger();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&mainWindow(), 2000)) << "the main window, not minimised";
    // Triggering a checkable action toggles it, so the state has to be checked after each use.
    EXPECT_FALSE(item->isChecked());

    // The second round starts from a minimised main window, which has to be restored and not
    // merely activated.
    mainWindow().showMinimized();
    ASSERT_TRUE(testsupport::activate(about));
    item->trigger();
    EXPECT_FALSE(mainWindow().isMinimized());
    EXPECT_FALSE(item->isChecked());
}

TEST_F(AboutWindowTest, ItsMinimizeActsOnTheAboutWindowWhenItIsActive) {
    AboutWindow& about = AboutWindow::getInstance();
    mainWizard().handleAboutEvent();
    QAction* minimize = menuTitled(*about.menuBar(), "Window")->actions()[0];
    // With the main window active, the About window's own menu item must minimise neither window.
    ASSERT_TRUE(testsupport::activate(mainWindow()));
    minimize->trigger();
    EXPECT_FALSE(about.isMinimized());
    EXPECT_FALSE(mainWindow().isMinimized());

    ASSERT_TRUE(testsupport::activate(about));
    QTest::keyClick(&about, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(about.isMinimized());
    EXPECT_FALSE(mainWindow().isMinimized());
    // The instance is shared with later tests and SetUp only hides it, so the minimised state is
    // undone here.
    about.showNormal();
}
