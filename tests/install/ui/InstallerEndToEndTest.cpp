// The real bundle on an X server of the test's own with a real window manager, driven with real input
// events through each installation type into temporary folders, with the helper as its own child
// process. The volumes folder and the applications folder the installer sees are empty folders of the
// test's own, whatever the machine has mounted or installed. Every page of the runs is saved under the
// build's "screenshots" folder for a person to look at.
#include "install/engine/InstallPlan.h"
#include "install/engine/ProcessorArchitecture.h"
#include "install/engine/ZipDirectory.h"
#include "support/InstallerProcess.h"
#include "support/TempDir.h"

#include "DesktopDriver.h"
#include "InstallFixtures.h"
#include "PrivateSystemFolders.h"
#include "WindowManager.h"
#include "WizardScreen.h"
#include "XvfbServer.h"

#include <QDir>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

using install::engine::InstallPlan;
using testsupport::DesktopDriver;
using testsupport::InstallerProcess;
using testsupport::PrivateSystemFolders;
using testsupport::TempDir;
using testsupport::WindowManager;
using testsupport::WizardScreen;
using testsupport::XvfbServer;

namespace {

constexpr int INTRODUCTION = 0;
constexpr int INSTALLATION_TYPE = 1;
constexpr int DESTINATION = 2;
constexpr int SUMMARY = 4;

const fs::path BUNDLE = fs::path(VORN_BUNDLE_EXECUTABLE).parent_path().parent_path().parent_path();
const std::string DEMO_CD = std::string(VORN_BINARY_DIR) + "/demo/Vorn II CD";
const std::string SCREENSHOTS = std::string(VORN_BINARY_DIR) + "/screenshots";

// The files a payload promises, read from the zip it unpacks to with the system's own decoder.
std::vector<install::engine::ZipDirectory::Entry> payloadEntries(const fs::path& payload) {
    TempDir scratch;
    const std::string zip = scratch / "payload.zip";
    testsupport::ChildResult decoded =
        testsupport::runChild({"/usr/bin/xz", "--format=lzma", "--decompress", "--stdout", payload}, zip);
    if (decoded.status != 0)
        throw std::runtime_error("xz cannot decode " + payload.string() + ": " + decoded.output);
    auto entries = install::engine::ZipDirectory::read(zip);
    if (!entries)
        throw std::runtime_error(payload.string() + " holds no zip");
    std::vector<install::engine::ZipDirectory::Entry> kept;
    for (auto& entry : *entries)
        if (entry.name.rfind("__MACOSX/", 0) != 0)
            kept.push_back(entry);
    return kept;
}

// What of the payload is missing from the folder or differs in size, one line each.
std::string missingFrom(const fs::path& folder, const fs::path& payload) {
    std::string missing;
    for (const auto& entry : payloadEntries(payload)) {
        const fs::path path = folder / entry.name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            missing += entry.name + ": missing\n";
        else if (entry.name.back() == '/'
                     ? !S_ISDIR(info.st_mode)
                     : S_ISREG(info.st_mode) && std::uint64_t(info.st_size) != entry.size)
            missing += entry.name + ": of another size or kind\n";
    }
    return missing;
}

// The name the window manager shows in the window's title bar (EWMH's visible name, which openbox
// writes whenever it reads the window's own), none before it has written one.
std::optional<std::string> nameInTitleBar(DesktopDriver::WindowId window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    static const char name[] = "_NET_WM_VISIBLE_NAME";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr),
        &std::free);
    if (!atom)
        return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), atom->atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr),
        &std::free);
    if (!property || property->type == XCB_ATOM_NONE)
        return std::nullopt;
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       static_cast<size_t>(xcb_get_property_value_length(property.get())));
}

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class InstallerEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // First, while this process has no other thread.
        systemFolders = new PrivateSystemFolders({VORN_BINARY_DIR, VORN_SOURCE_DIR});
        if (!systemFolders->error().empty())
            return;
        try {
            xvfb = new XvfbServer;
            ::setenv("DISPLAY", xvfb->display().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            windowManager = new WindowManager(xvfb->display());
        } catch (const std::exception& error) {
            desktopError = error.what();
            return;
        }
        static int argc = 1;
        static char name[] = "vorn-end-to-end";
        static char* argv[] = {name, nullptr};
        application = new QGuiApplication(argc, argv);
        fs::create_directories(SCREENSHOTS);
    }
    static void TearDownTestSuite() {
        delete application;
        application = nullptr;
        delete windowManager;
        windowManager = nullptr;
        delete xvfb;
        xvfb = nullptr;
        delete systemFolders;
        systemFolders = nullptr;
    }

    void SetUp() override {
        if (!systemFolders->error().empty())
            GTEST_SKIP() << systemFolders->error();
        ASSERT_TRUE(desktopError.empty()) << desktopError;
        home = dir.mkdir("home");
        runtimeFolder = dir.mkdir("runtime");
        ::chmod(runtimeFolder.c_str(), 0700);
    }

    // Starts the bundle's executable; `run` names the screenshots of this run.
    void start(const fs::path& bundle, const std::string& run) {
        runName = run;
        shot = 0;
        screen = std::make_unique<WizardScreen>(bundle / "Contents/Resources");
        installer = std::make_unique<InstallerProcess>(bundle / "Contents/MacOS/Vorn II Installer",
                                                       plainXSession(), std::nullopt, dir / "installer.log");
    }

    // A plain X session on the test's server: no desktop whose platform theme would bring other
    // dialogs, and a home and runtime folder of the test's own.
    InstallerProcess::EnvironmentChanges plainXSession() const {
        return {{"DISPLAY", xvfb->display()},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"QT_QPA_PLATFORM", "xcb"},
                {"QT_QPA_PLATFORMTHEME", std::nullopt},
                {"XDG_CURRENT_DESKTOP", std::nullopt},
                {"DESKTOP_SESSION", std::nullopt},
                {"HOME", home},
                {"XDG_RUNTIME_DIR", runtimeFolder},
                {"SESSION_MANAGER", std::nullopt},
                // The test seam of the wizard's double-click guard: the driver's clicks follow each
                // other faster than a user's, and each is meant for the page it lands on.
                {"VORN_DOUBLE_CLICK_INTERVAL_MS", "0"}};
    }

    void snap(const std::string& page, const std::optional<QRect>& dialog = std::nullopt) {
        const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(QString::fromStdString(SCREENSHOTS), QString::fromStdString(runName))
                                 .arg(++shot, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromStdString(page));
        screen->windowShot(DesktopDriver::screenshot(), dialog).save(file);
    }

    // Waits for `condition` while the installer runs: a window that has gone never comes back.
    bool whileRunning(const std::function<bool()>& condition, int seconds) {
        bool held = false;
        DesktopDriver::waitUntil([&] { return (held = condition()) || !installer->running(); }, seconds);
        return held;
    }

    bool stepShown(int step) {
        return whileRunning([&] { return screen->shownStep(DesktopDriver::screenshot()) == step; }, 60);
    }

    bool pageShows(const std::string& picture, int seconds) {
        const QImage image(QString::fromStdString(BUNDLE / "Contents/Resources" / picture));
        return whileRunning([&] { return screen->pageShows(DesktopDriver::screenshot(), image); }, seconds);
    }

    // Waits for a window other than the main one and those seen before to take the keyboard focus.
    std::optional<DesktopDriver::WindowId> dialogTakesFocus() {
        std::optional<DesktopDriver::WindowId> dialog;
        DesktopDriver::waitUntil(
            [&] {
                auto focused = DesktopDriver::focusedWindow();
                if (!focused || *focused == screen->window() || dialogsSeen.count(*focused) ||
                    !DesktopDriver::onScreen(*focused))
                    return false;
                dialog = focused;
                return true;
            },
            60);
        if (dialog)
            dialogsSeen.insert(*dialog);
        return dialog;
    }

    // Waits for a window that was not there `before` to come up, whether or not it takes the focus: a
    // menu grabs the keyboard instead.
    std::optional<DesktopDriver::WindowId> popupAppears(const std::vector<DesktopDriver::WindowId>& before) {
        std::optional<DesktopDriver::WindowId> popup;
        DesktopDriver::waitUntil(
            [&] {
                for (auto window : DesktopDriver::visibleWindows())
                    if (std::find(before.begin(), before.end(), window) == before.end() &&
                        !dialogsSeen.count(window) && DesktopDriver::onScreen(window)) {
                        popup = window;
                        return true;
                    }
                return false;
            },
            60);
        if (popup)
            dialogsSeen.insert(*popup);
        return popup;
    }

    // Waits for `dialog` to go and for the window manager to give the main window the focus back.
    ::testing::AssertionResult dialogGoes(DesktopDriver::WindowId dialog) {
        if (!DesktopDriver::waitUntil([&] { return !DesktopDriver::isVisible(dialog); }, 60))
            return ::testing::AssertionFailure() << "the window " << dialog << " stayed";
        if (!DesktopDriver::waitUntil([&] { return DesktopDriver::focusedWindow() == screen->window(); }, 60))
            return ::testing::AssertionFailure() << "the main window did not get the focus back";
        return ::testing::AssertionSuccess();
    }

    // Answers the folder panel that has just been asked for with `folder`.
    void chooseInFolderPanel(const std::string& folder, const std::string& page) {
        auto panel = dialogTakesFocus();
        ASSERT_TRUE(panel) << "no folder panel came up";
        DesktopDriver::type(folder);
        snap(page, DesktopDriver::geometryOf(*panel));
        DesktopDriver::key("Return");
        ASSERT_TRUE(dialogGoes(*panel)) << "the folder panel";
    }

    // From the welcome page to the destination page of the type in `row`; for the CD, with none
    // mounted, the prompt is answered with the demo CD's folder.
    void goToDestinationPage(int row, bool cdMounted = false) {
        ASSERT_TRUE(screen->findMainWindow(60)) << installer->output();
        ASSERT_TRUE(stepShown(INTRODUCTION));
        ASSERT_TRUE(pageShows("welcome.jpg", 60));
        snap("welcome");
        screen->clickContinue();
        ASSERT_TRUE(stepShown(INSTALLATION_TYPE));
        snap("installation-type");
        screen->clickChoice(row);
        screen->clickContinue();
        if (row == 0 && !cdMounted) {
            auto prompt = dialogTakesFocus();
            ASSERT_TRUE(prompt) << "no CD prompt came up";
            snap("cd-prompt", DesktopDriver::geometryOf(*prompt));
            // "OK" has the focus as the default button; the other one is "Select Disc Location...".
            DesktopDriver::key("Tab");
            DesktopDriver::key("space");
            chooseInFolderPanel(DEMO_CD, "disc-location");
        }
        ASSERT_TRUE(stepShown(DESTINATION)) << installer->output();
        snap("destination");
    }

    // "Browse..." follows Continue in the window's focus chain, and Continue had the last click.
    void browseTo(const std::string& folder) {
        DesktopDriver::key("Tab");
        DesktopDriver::key("space");
        chooseInFolderPanel(folder, "destination-browse");
        snap("destination-chosen");
    }

    enum class CloseRequest { None, RightBehindTheClick };

    // Install, then the summary. With a close request right behind the click, it reaches the
    // installation page while the helper still runs, and does nothing there; only an installation
    // that takes long enough (the one from CD, with both payloads) may ask that, as a short one can
    // have ended by the time the request arrives.
    void installAndExpectSummary(const std::string& picture, CloseRequest close = CloseRequest::None) {
        if (close == CloseRequest::RightBehindTheClick)
            DesktopDriver::clickThenKey(screen->continueButton(), "ctrl+w");
        else
            screen->clickContinue();
        snap("installing");
        ASSERT_TRUE(pageShows(picture, 180)) << installer->output();
        ASSERT_TRUE(installer->running()) << "the close request during the installation ended the process";
        EXPECT_TRUE(stepShown(SUMMARY));
        snap(picture == "success.png" ? "success" : "failure");
    }

    void closeAndExpectStatusZero() {
        screen->clickContinue();
        EXPECT_EQ(installer->waitForExit(60), 0) << installer->output();
    }

    static PrivateSystemFolders* systemFolders;
    static XvfbServer* xvfb;
    static WindowManager* windowManager;
    static std::string desktopError;
    static QGuiApplication* application;

    TempDir dir;
    std::string home;
    std::string runtimeFolder;
    std::unique_ptr<InstallerProcess> installer;
    std::unique_ptr<WizardScreen> screen;
    std::set<DesktopDriver::WindowId> dialogsSeen;
    std::string runName;
    int shot = 0;
};

PrivateSystemFolders* InstallerEndToEnd::systemFolders = nullptr;
XvfbServer* InstallerEndToEnd::xvfb = nullptr;
WindowManager* InstallerEndToEnd::windowManager = nullptr;
std::string InstallerEndToEnd::desktopError;
QGuiApplication* InstallerEndToEnd::application = nullptr;

} // namespace

TEST_F(InstallerEndToEnd, InstallsFromTheDemoCdIntoAFolderOfTheUsersOwn) {
    const std::string parent = dir.mkdir("Games");
    start(BUNDLE, "cd");
    ASSERT_NO_FATAL_FAILURE(goToDestinationPage(0));
    ASSERT_NO_FATAL_FAILURE(browseTo(parent));
    ASSERT_NO_FATAL_FAILURE(installAndExpectSummary("success.png", CloseRequest::RightBehindTheClick));

    const fs::path game = fs::path(parent) / "Vorn II";
    for (const auto& tag : InstallPlan::TAG_FILES)
        EXPECT_EQ(contentOf(game / "tags" / tag), contentOf(fs::path(DEMO_CD) / "tags" / tag)) << tag;
    EXPECT_EQ(missingFrom(game, BUNDLE / "Contents/Resources/required.zip.7z"), "");
    EXPECT_EQ(missingFrom(game, BUNDLE / "Contents/Resources/tools.zip.7z"), "") << "the option is ticked";
    EXPECT_EQ(fs::exists(game / "Vorn II (PowerPC)"),
              install::engine::ProcessorArchitecture::countsAsPowerPc());
    closeAndExpectStatusZero();
}

TEST_F(InstallerEndToEnd, UpgradesAnExistingInstallationChosenWithBrowse) {
    const std::string game = testsupport::makeGameFolder(dir / "Games/Vorn II");
    dir.write("Games/Vorn II/" + InstallPlan::LEGACY_FILES[0], "old");
    dir.write("Games/Vorn II/" + InstallPlan::LEGACY_FILES[2] + "/Contents", "old plug-in");
    dir.write("Games/Vorn II/" + InstallPlan::LEGACY_TOOL_FILES[11] + "/Grell", "old tool");
    dir.write("Games/Vorn II/Saved Games/Mine", "the player's own");
    start(BUNDLE, "upgrade");
    ASSERT_NO_FATAL_FAILURE(goToDestinationPage(1));
    ASSERT_NO_FATAL_FAILURE(browseTo(game));
    ASSERT_NO_FATAL_FAILURE(installAndExpectSummary("success.png"));

    EXPECT_FALSE(fs::exists(fs::path(game) / InstallPlan::LEGACY_FILES[0]));
    EXPECT_FALSE(fs::exists(fs::path(game) / InstallPlan::LEGACY_FILES[2]));
    EXPECT_FALSE(fs::exists(fs::path(game) / InstallPlan::LEGACY_TOOL_FILES[11]));
    EXPECT_EQ(contentOf(fs::path(game) / "Saved Games/Mine"), "the player's own");
    EXPECT_TRUE(InstallPlan::isFullInstall(game));
    EXPECT_EQ(missingFrom(game, BUNDLE / "Contents/Resources/required.zip.7z"), "");
    EXPECT_EQ(missingFrom(game, BUNDLE / "Contents/Resources/tools.zip.7z"), "");
    closeAndExpectStatusZero();
}

TEST_F(InstallerEndToEnd, InstallsTheMapMakingToolsAloneIntoAnExistingInstallation) {
    const std::string game = testsupport::makeGameFolder(dir / "Games/Vorn II");
    dir.write("Games/Vorn II/" + InstallPlan::LEGACY_TOOL_FILES[0] + "/Contents/Info.plist", "old tool");
    start(BUNDLE, "tools");
    ASSERT_NO_FATAL_FAILURE(goToDestinationPage(2));
    ASSERT_NO_FATAL_FAILURE(browseTo(game));
    ASSERT_NO_FATAL_FAILURE(installAndExpectSummary("success.png"));

    EXPECT_EQ(missingFrom(game, BUNDLE / "Contents/Resources/tools.zip.7z"), "");
    EXPECT_NE(contentOf(fs::path(game) / InstallPlan::LEGACY_TOOL_FILES[0] / "Contents/Info.plist"),
              "old tool");
    EXPECT_FALSE(fs::exists(fs::path(game) / "Vorn II.app")) << "the game itself is not installed";
    closeAndExpectStatusZero();
}

TEST_F(InstallerEndToEnd, ADamagedPayloadEndsOnTheFailurePageFromWhichGoBackLeadsToTheDestination) {
    const fs::path bundle = dir / "copy/Vorn II Installer.app";
    fs::create_directories(bundle.parent_path());
    fs::copy(BUNDLE, bundle, fs::copy_options::recursive);
    const fs::path payload = bundle / "Contents/Resources/required.zip.7z";
    // Cut short: the header still tells the size, the stream ends long before it.
    fs::resize_file(payload, fs::file_size(payload) / 2);
    const std::string parent = dir.mkdir("Games");

    start(bundle, "failure");
    ASSERT_NO_FATAL_FAILURE(goToDestinationPage(0));
    ASSERT_NO_FATAL_FAILURE(browseTo(parent));
    ASSERT_NO_FATAL_FAILURE(installAndExpectSummary("warning.png"));

    screen->clickGoBack();
    ASSERT_TRUE(stepShown(DESTINATION));
    const QImage warning(QString::fromStdString(bundle / "Contents/Resources/warning.png"));
    EXPECT_FALSE(screen->pageShows(DesktopDriver::screenshot(), warning));
    snap("back-at-destination");
    // Quitting is allowed again: Command-W ends the process.
    DesktopDriver::key("ctrl+w");
    EXPECT_EQ(installer->waitForExit(60), 0) << installer->output();
}

TEST_F(InstallerEndToEnd, AMissingResourceIsShownInABoxBeforeAnyWindowAndEndsWithStatus255) {
    const fs::path bundle = dir / "copy/Vorn II Installer.app";
    fs::create_directories(bundle.parent_path());
    fs::copy(BUNDLE, bundle, fs::copy_options::recursive);
    fs::remove(bundle / "Contents/Resources/welcome.jpg");

    start(bundle, "missing-resource");
    auto box = dialogTakesFocus();
    ASSERT_TRUE(box) << installer->output();
    EXPECT_TRUE(DesktopDriver::windowsNamed("Vorn II 1.8.0 Installer").empty()) << "no main window yet";
    DesktopDriver::screenshot()
        .copy(*DesktopDriver::geometryOf(*box))
        .save(QString::fromStdString(SCREENSHOTS + "/missing-resource-01-message.png"));
    EXPECT_TRUE(installer->running()) << "the box waits for the user";
    DesktopDriver::key("Return");
    EXPECT_EQ(installer->waitForExit(60), 255);
    EXPECT_NE(installer->output().find("Error: Resource 'welcome.jpg' not found!"), std::string::npos)
        << installer->output();
}

TEST_F(InstallerEndToEnd, TheApplicationMenusAboutShowsTheAboutWindowWhichCommandWHides) {
    start(BUNDLE, "about");
    ASSERT_TRUE(screen->findMainWindow(60)) << installer->output();
    ASSERT_TRUE(stepShown(INTRODUCTION));
    const int menuBarHeight = screen->geometry().height() - WizardScreen::WIZARD_HEIGHT;
    const auto before = DesktopDriver::visibleWindows();
    DesktopDriver::click(screen->geometry().topLeft() + QPoint(30, menuBarHeight / 2));
    auto menu = popupAppears(before);
    ASSERT_TRUE(menu) << "the application menu did not open";
    const auto menuArea = DesktopDriver::geometryOf(*menu);
    ASSERT_TRUE(menuArea);
    snap("application-menu", menuArea);
    // A click on the first row, About: a key sent as the menu comes up can reach the main window
    // before the menu has taken the keyboard, and Return there would press Continue.
    DesktopDriver::click(menuArea->topLeft() + QPoint(60, 12));
    auto about = dialogTakesFocus();
    ASSERT_TRUE(about) << "no About window";
    // The window manager tells the frame's size once it has framed the window; the window then fits
    // itself into the frame's size.
    const QRect expected((XvfbServer::SCREEN_WIDTH - 284) / 2, (XvfbServer::SCREEN_HEIGHT - 186) / 2, 284,
                         186);
    std::optional<QRect> frame;
    EXPECT_TRUE(DesktopDriver::waitUntil(
        [&] { return (frame = DesktopDriver::frameOf(*about)) && *frame == expected; }, 60))
        << "the frame lies at " << (frame ? frame->x() : -1) << "," << (frame ? frame->y() : -1) << ", "
        << (frame ? frame->width() : -1) << " x " << (frame ? frame->height() : -1);
    ASSERT_TRUE(frame);
    EXPECT_LT(DesktopDriver::geometryOf(*about)->height(), 186) << "framed, with a title bar";
    // An empty title bar, not one with the window manager's "Unnamed Window".
    std::optional<std::string> titleBar;
    EXPECT_TRUE(DesktopDriver::waitUntil(
        [&] { return (titleBar = nameInTitleBar(*about)) && titleBar->empty(); }, 60))
        << "the title bar shows \"" << titleBar.value_or("(nothing yet)") << "\"";
    EXPECT_EQ(DesktopDriver::xdotool({"getwindowname", std::to_string(*about)}), "\n");
    snap("about", frame);

    DesktopDriver::key("ctrl+w");
    EXPECT_TRUE(DesktopDriver::waitUntil([&] { return !DesktopDriver::isVisible(*about); }, 60))
        << "the About window stays";
    EXPECT_TRUE(installer->running()) << "closing the About window ends nothing";
    EXPECT_EQ(DesktopDriver::windowsNamed("Vorn II 1.8.0 Installer").size(), 1u);
    ASSERT_TRUE(dialogGoes(*about));
    DesktopDriver::key("ctrl+w");
    EXPECT_EQ(installer->waitForExit(60), 0) << installer->output();
}

TEST_F(InstallerEndToEnd, AMountedGameCdIsTakenWithoutAskingForIt) {
    struct Mounted {
        const fs::path volume;
        explicit Mounted(fs::path at) : volume(std::move(at)) {
            fs::create_directory_symlink(DEMO_CD, volume);
        }
        ~Mounted() { fs::remove(volume); }
    } cd(fs::path(systemFolders->volumes()) / "Vorn II");
    start(BUNDLE, "cd-mounted");
    ASSERT_NO_FATAL_FAILURE(goToDestinationPage(0, true));
    EXPECT_EQ(DesktopDriver::focusedWindow(), screen->window()) << "no prompt for the CD";
    DesktopDriver::key("ctrl+w");
    EXPECT_EQ(installer->waitForExit(60), 0) << installer->output();
}
