// The main window, its menu bar and the reactions to its menus and its close requests.
#include "install/ui/CloseWindowAction.h"
#include "install/ui/MainWindowCloseListener.h"
#include "install/ui/WelcomePage.h"
#include "install/utils/ExecutablePath.h"
#include "support/TempDir.h"

#include "MainWindowFixture.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using install::ui::FrameWindow;
using install::ui::InstallerUI;
using testsupport::itemTitled;
using testsupport::mainWindow;
using testsupport::mainWizard;
using testsupport::menuTitled;

namespace {

// One main window serves the whole test process, so the fixture's SetUp allows quitting again,
// undoes a minimised state and shows the window before a test runs. The tests reach menu items
// through the menu bar, trigger them directly or by keystroke, and read the effect back from the
// window's state or from recorder.exits. A request to end the process is recorded there as a
// status while the test goes on. A test that changes other process-wide state, such as the
// executable path, puts it back itself.
class MainWindow : public testsupport::MainWindowTest {};

// Cuts at the last "/Contents/MacOS/", so "/x/Setup.app/Contents/MacOS/Setup" gives
// "/x/Setup.app". A path without that part comes back whole, since rfind then gives npos.
std::string bundleOf(const std::string& executable) {
    return executable.substr(0, executable.rfind("/Contents/MacOS/"));
}

} // namespace

TEST_F(MainWindow, OpensWithItsSettingsAndTheWelcomePage) {
    FrameWindow& window = mainWindow();
    EXPECT_EQ(window.windowTitle(), QString("Vorn II 1.8.0 Installer"));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(241, 240, 236));
    EXPECT_EQ(window.closeOperation(), FrameWindow::CloseOperation::DoNothing);
    EXPECT_EQ(window.windowFilePath().toStdString(), bundleOf(VORN_BUNDLE_EXECUTABLE));
    EXPECT_TRUE(window.isVisible());

    install::ui::WizardPanel& wizard = mainWizard();
    EXPECT_EQ(wizard.size(), QSize(620, 418));
    EXPECT_NE(dynamic_cast<install::ui::WelcomePage*>(wizard.currentPage()), nullptr);
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_TRUE(wizard.continueButton()->isEnabled());
    EXPECT_TRUE(wizard.quitEnabled());
    EXPECT_EQ(wizard.pageTitle(), install::ui::WelcomePage::TITLE);

    // Packed around the wizard and its menu bar, and fixed at that size.
    const QSize outer = window.frameGeometry().size();
    // The bar's height depends on the style in use, so it is read from the bar: one of 22 pixels
    // makes the window 620 by 440.
    EXPECT_EQ(window.size(), QSize(620, 418 + window.menuBar()->height()));
    EXPECT_EQ(window.minimumSize(), window.size());
    EXPECT_EQ(window.maximumSize(), window.size());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

    // Centred by its outer size, then 63 pixels up.
    const QRect screen = window.screen()->geometry();
    // On a 1024 by 768 screen at the origin, an outer size of 620 by 440 puts the corner at (202,
    // 101): (1024 - 620) / 2 is 202, and (768 - 440) / 2 - 63 is 101. The position counts from the
    // whole screen, not from the part that panels leave free.
    EXPECT_EQ(window.frameGeometry().topLeft(),
              QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                     screen.y() + (screen.height() - outer.height()) / 2 - 63));
}

TEST_F(MainWindow, RepresentsTheBundleOnlyWhenItExists) {
    testsupport::TempDir dir;
    dir.mkdir("Setup.app/Contents/MacOS");
    // Only the folders of Setup.app are made, with no executable in them, so the second case shows
    // that the bundle's folder is enough. The third has the right shape but no folder, and the
    // last lies in no bundle at all.
    const struct {
        std::string executable;
        std::optional<std::string> represented;
    } cases[] = {
        {VORN_BUNDLE_EXECUTABLE, bundleOf(VORN_BUNDLE_EXECUTABLE)},
        {dir / "Setup.app/Contents/MacOS/Setup", dir / "Setup.app"},
        {dir / "Gone.app/Contents/MacOS/Setup", std::nullopt},
        {dir / "Setup", std::nullopt},
    };
    // The path is shared by the whole process. The loop uses EXPECT rather than ASSERT, so a
    // failing case still reaches the line that restores it.
    const std::string saved = install::utils::getExecutablePath();
    for (const auto& c : cases) {
        install::utils::setExecutablePath(c.executable);
        std::optional<QString> represented = InstallerUI::representedFile();
        // Compared as optionals, so "no file" stays distinct from an empty path.
        EXPECT_EQ(represented ? std::optional(represented->toStdString()) : std::nullopt, c.represented)
            << c.executable;
    }
    install::utils::setExecutablePath(saved);
}

TEST_F(MainWindow, BothMenuBarsCarryTheApplicationMenuThenFileEditAndWindow) {
    FrameWindow other(QStringLiteral("other"));
    for (bool forAbout : {false, true}) {
        // The main window's bar is the one already in place and must survive the test; the About
        // variant is built here for `other` and deleted at the end of its round.
        QMenuBar* bar = forAbout ? InstallerUI::buildMenuBar(other, true) : mainWindow().menuBar();
        SCOPED_TRACE(forAbout ? "the About window's bar" : "the main window's bar");
        QStringList titles;
        for (QAction* action : bar->actions())
            titles << action->text();
        EXPECT_EQ(titles, QStringList({"Vorn II Installer", "File", "Edit", "Window"}));
        EXPECT_FALSE(bar->isNativeMenuBar()) << "drawn inside the window";

        struct Item {
            QString title;
            QKeySequence shortcut;
            bool enabled;
        };
        // The separator is an action too, so it takes a row with an empty title and counts towards
        // the size: "Window" has four actions, with the main window's own item at index 3. The
        // application menu is checked by its title alone.
        const struct {
            QString menu;
            std::vector<Item> items;
        } menus[] = {
            {"File", {{"Close", QKeySequence("Ctrl+W"), true}}},
            {"Edit",
             {{"Cut", QKeySequence("Ctrl+X"), false},
              {"Copy", QKeySequence("Ctrl+C"), false},
              {"Paste", QKeySequence("Ctrl+V"), false}}},
            {"Window",
             {{"Minimize", QKeySequence("Ctrl+M"), true},
              {"Zoom", QKeySequence(), false},
              {"", QKeySequence(), true},
              {"Vorn II 1.8.0 Installer", QKeySequence(), true}}},
        };
        for (const auto& expected : menus) {
            QMenu* menu = menuTitled(*bar, expected.menu);
            ASSERT_NE(menu, nullptr) << expected.menu.toStdString();
            const QList<QAction*> actions = menu->actions();
            // Must stop the test on a mismatch, because the loop below indexes the actions by the
            // expected count.
            ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.items.size()))
                << expected.menu.toStdString();
            for (size_t i = 0; i < expected.items.size(); ++i) {
                QAction* action = actions[static_cast<qsizetype>(i)];
                const Item& item = expected.items[i];
                EXPECT_EQ(action->text(), item.title);
                EXPECT_EQ(action->shortcut(), item.shortcut) << item.title.toStdString();
                EXPECT_EQ(action->isEnabled(), item.enabled) << item.title.toStdString();
            }
        }
        QMenu* window = menuTitled(*bar, "Window");
        EXPECT_TRUE(window->actions()[2]->isSeparator());
        QAction* check = window->actions()[3];
        EXPECT_TRUE(check->isCheckable());
        // Both bars list the main window, but only its own bar marks it.
        EXPECT_EQ(check->isChecked(), !forAbout) << "the mark tells whose bar it is";
        if (forAbout)
            delete bar;
    }
}

TEST_F(MainWindow, EditItemsAreDisabledAndTheirAcceleratorsDoNothing) {
    QAction* item = InstallerUI::editMenuItem("Paste", Qt::Key_V);
    EXPECT_EQ(item->text(), QString("Paste"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_FALSE(item->isEnabled());
    delete item;

    // Shortcuts work only in the active window, so without this the zero counts below would prove
    // nothing.
    ASSERT_TRUE(testsupport::activate(mainWindow()));
    QMenu* edit = menuTitled(*mainWindow().menuBar(), "Edit");
    // A QSignalSpy cannot be copied, hence the pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction* action : edit->actions())
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    for (Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V})
        QTest::keyClick(&mainWindow(), key, Qt::ControlModifier);
    for (auto& spy : spies)
        EXPECT_EQ(spy->count(), 0);
    EXPECT_TRUE(recorder.exits.empty());
}

TEST_F(MainWindow, ACloseRequestEndsTheProcessWithStatusZeroOnlyWhileQuittingIsAllowed) {
    FrameWindow& window = mainWindow();
    ASSERT_TRUE(testsupport::activate(window));
    QAction* close = menuTitled(*window.menuBar(), "File")->actions()[0];

    // The same three requests run twice, first with quitting forbidden and then allowed, so the
    // only difference between the rounds is the wizard's flag.
    mainWizard().setQuitEnabled(false);
    window.close();
    close->trigger();
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(recorder.exits.empty());
    EXPECT_TRUE(window.isVisible()) << "the close operation does nothing";

    // The window outlives each request, so one window can take all three. The whole list is
    // compared each time: a keystroke that reached the exit twice would show as a fourth zero.
    mainWizard().setQuitEnabled(true);
    window.close();
    EXPECT_EQ(recorder.exits, std::vector<int>({0})) << "the close control";
    close->trigger();
    EXPECT_EQ(recorder.exits, std::vector<int>({0, 0})) << "File > Close";
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(recorder.exits, std::vector<int>({0, 0, 0})) << "Command-W";
    EXPECT_TRUE(window.isVisible()) << "only the process's end takes the window away";
}

// Uses a window and wizard of its own, leaving the shared ones alone. The last close is the
// counterpart: it shows that the listener was attached all along and that a new wizard allows
// quitting.
TEST_F(MainWindow, TheCloseListenerIgnoresEveryOtherWindowEvent) {
    QWidget window;
    install::ui::WizardPanel wizard;
    new install::ui::MainWindowCloseListener(wizard, window);
    window.show();
    window.resize(300, 200);
    window.hide();
    window.show();
    // Delivers events still queued by the calls above before the list is checked.
    QApplication::processEvents();
    EXPECT_TRUE(recorder.exits.empty());
    window.close();
    EXPECT_EQ(recorder.exits, std::vector<int>({0}));
}

TEST_F(MainWindow, MinimizeActsOnlyOnTheActiveWindow) {
    FrameWindow& window = mainWindow();
    QAction* minimize = menuTitled(*window.menuBar(), "Window")->actions()[0];

    QWidget other;
    ASSERT_TRUE(testsupport::activate(other));
    // A direct trigger needs no active window, unlike the shortcut, so it is the item's own
    // reaction that must tell whether its window is active.
    minimize->trigger();
    EXPECT_FALSE(window.isMinimized()) << "not the active window";

    ASSERT_TRUE(testsupport::activate(window));
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    // The window stays minimised here; the next test's SetUp restores it.
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(MainWindow, ItsOwnWindowItemRestoresItOnlyWhenMinimisedAndKeepsItsMark) {
    FrameWindow& window = mainWindow();
    QAction* item = menuTitled(*window.menuBar(), "Window")->actions()[3];

    ASSERT_TRUE(testsupport::activate(window));
    // Triggering a checkable action flips its mark before the reaction runs, so the checked item
    // becomes unchecked and must be set back.
    item->trigger();
    EXPECT_TRUE(item->isChecked()) << "the toolkit's toggle is undone";
    EXPECT_FALSE(window.isMinimized());

    window.showMinimized();
    // Without a window that is really minimised, the restore below would pass unproved.
    ASSERT_TRUE(window.isMinimized());
    item->trigger();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(item->isChecked());
}
