// Every page of the wizard laid out in the interface's own application object, on the platforms a user
// may run it on and at a font DPI of 144: each text fits the rectangle the page gives its widget, and
// every widget writes in the interface font. A platform is fixed for the life of an application object,
// so each one runs in a child of its own.
#include "install/engine/InstallPlan.h"
#include "install/ui/AboutWindow.h"
#include "install/ui/CdDestinationPage.h"
#include "install/ui/DestinationPage.h"
#include "install/ui/FailurePage.h"
#include "install/ui/FrameWindow.h"
#include "install/ui/InstallProgressPage.h"
#include "install/ui/InstallTypePage.h"
#include "install/ui/InterfaceApplication.h"
#include "install/ui/ModalMessage.h"
#include "install/ui/ModalOption.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/ToolsDestinationPage.h"
#include "install/ui/UpgradeDestinationPage.h"
#include "install/ui/WizardPanel.h"
#include "support/PollUntil.h"
#include "support/RunInChild.h"
#include "support/ScopedApplicationsFolder.h"
#include "support/ScopedVolumesFolder.h"
#include "support/TempDir.h"

#include "InstallFixtures.h"
#include "MainWindowFixture.h"
#include "XvfbServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using install::ui::InterfaceApplication;
using install::ui::WizardPage;
using install::ui::WizardPanel;

namespace {

// The pages the report must cover, in the order the child shows them.
const std::vector<std::string> PAGES = {"welcome",
                                        "type",
                                        "destination from CD",
                                        "upgrade",
                                        "tools",
                                        "progress",
                                        "success",
                                        "progress at its end",
                                        "failure",
                                        "message box",
                                        "option box",
                                        "menus",
                                        "about"};

// The places the pages find: a game CD among the volumes and a full installation in the
// applications folder of the volume "Macintosh HD".
struct Places {
    std::string volumes;
    std::string applications;
    std::string cd;
    std::string game;
};

Places makePlaces(const testsupport::TempDir& dir) {
    Places places;
    places.volumes = dir.mkdir("Volumes");
    places.applications = dir.mkdir("Volumes/Macintosh HD/Applications");
    places.cd = testsupport::makeGameFolder(places.volumes + "/Vorn II");
    places.game = testsupport::makeGameFolder(places.applications + "/Vorn II");
    return places;
}

// What the child writes, one line per finding: "checked<TAB>page<TAB>count" for each page looked at,
// anything else a fault.
class LayoutReport {
public:
    explicit LayoutReport(std::ostream& out)
        : out_(out), pageFont_(install::ui::DestinationPage::pageFont()) {}

    // The labels and buttons that `root` shows, and the frame's own buttons when `frame` is given.
    void checkPage(const std::string& page, QWidget& root, WizardPanel* frame = nullptr) {
        int checked = checkWidgets(page, root, root);
        if (frame)
            for (QPushButton* button : {frame->backButton(), frame->continueButton()})
                checked += checkWidget(page, *button, *frame);
        out_ << "checked\t" << page << "\t" << checked << "\n";
    }

    // Only the font, which no text of theirs changes: menus and message boxes size themselves to
    // their texts.
    void checkFonts(const std::string& page, QWidget& root) {
        int checked = 1;
        checkFont(page, root, true);
        for (QWidget* widget : root.findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QMenu*>(widget)) {
                checkFont(page, *widget, true);
                ++checked;
            }
        out_ << "checked\t" << page << "\t" << checked << "\n";
    }

    void fault(const std::string& what) { out_ << what << "\n"; }

private:
    int checkWidgets(const std::string& page, QWidget& root, QWidget& clip) {
        int checked = 0;
        for (QWidget* widget : root.findChildren<QWidget*>())
            if (widget->isVisibleTo(&root) &&
                (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)))
                checked += checkWidget(page, *widget, clip);
        return checked;
    }

    // Whether the widget's text needs more room than its rectangle, or than the containers up to
    // `clip` leave it; whether it writes in the interface font.
    int checkWidget(const std::string& page, QWidget& widget, QWidget& clip) {
        const std::string name = describe(widget);
        auto* label = qobject_cast<QLabel*>(&widget);
        // Where the text lies inside the widget, and how wide it is.
        QRect text;
        if (label) {
            const QSize needed = label->sizeHint();
            if (needed.width() > widget.width())
                fault("narrow\t" + page + "\t" + name + "\tneeds " + std::to_string(needed.width()) +
                      " pixels, has " + std::to_string(widget.width()));
            if (needed.height() > widget.height())
                fault("low\t" + page + "\t" + name + "\tneeds " + std::to_string(needed.height()) +
                      " pixels, has " + std::to_string(widget.height()));
            int left = 0;
            if (label->alignment() & Qt::AlignHCenter)
                left = (widget.width() - needed.width()) / 2;
            else if (label->alignment() & Qt::AlignRight)
                left = widget.width() - needed.width();
            text = QRect(left, 0, needed.width(), 1);
        } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
            // The style may ask more of a button than its text does (a least width for push
            // buttons, grown with the DPI); what must fit is the text, where the style writes it.
            const QRect room = labelRoom(*button);
            const int needed = button->fontMetrics().horizontalAdvance(button->text());
            if (needed > room.width())
                fault("narrow\t" + page + "\t" + name + "\tneeds " + std::to_string(needed) +
                      " pixels, has " + std::to_string(room.width()));
            const int left = qobject_cast<QPushButton*>(button) ? (room.width() - needed) / 2 : 0;
            text = QRect(room.left() + left, 0, needed, 1);
        }
        text.moveTopLeft(widget.mapTo(&clip, text.topLeft()));
        for (QWidget* container = widget.parentWidget(); container; container = container->parentWidget()) {
            const QRect room(container->mapTo(&clip, QPoint(0, 0)), container->size());
            if (text.left() < room.left() || text.right() > room.right())
                fault("cut\t" + page + "\t" + name + "\tat the edge of " +
                      container->metaObject()->className());
            if (container == &clip)
                break;
        }
        checkFont(page, widget, !label);
        return 1;
    }

    // The part of the button the style leaves for its text, in the button's own coordinates.
    static QRect labelRoom(QAbstractButton& button) {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QRadioButton*>(&button))
            contents = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<QCheckBox*>(&button))
            contents = QStyle::SE_CheckBoxContents;
        else if (auto* push = qobject_cast<QPushButton*>(&button);
                 push && (push->autoDefault() || push->isDefault()))
            option.features |= QStyleOptionButton::AutoDefaultButton;
        return button.style()->subElementRect(contents, &option, &button);
    }

    // Labels may be bold or larger (titles, headlines); every widget keeps to the face of the pages'
    // own texts, and the ones that are no label to the font of their plain text as well.
    void checkFont(const std::string& page, QWidget& widget, bool plainText) {
        const QFontInfo font(widget.font());
        if (font.family() != pageFont_.family())
            fault("face\t" + page + "\t" + describe(widget) + "\t" + font.family().toStdString() + ", not " +
                  pageFont_.family().toStdString());
        if (plainText && (font.pixelSize() != pageFont_.pixelSize() || font.bold()))
            fault("size\t" + page + "\t" + describe(widget) + "\t" + std::to_string(font.pixelSize()) +
                  " pixels" + (font.bold() ? ", bold" : ""));
    }

    static std::string describe(QWidget& widget) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(&widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            text = button->text();
        else if (auto* menu = qobject_cast<QMenu*>(&widget))
            text = menu->title();
        return std::string(widget.metaObject()->className()) + " \"" + text.left(60).toStdString() + "\"";
    }

    std::ostream& out_;
    // The face and size the pages write their plain text in.
    QFontInfo pageFont_;
};

// Shows `page` going forward and lets its layout settle.
void show(WizardPanel& wizard, WizardPage* page) {
    wizard.showPage(page, true);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shows a modal box by `open` and checks it while it is up, then closes it.
void checkModalBox(LayoutReport& report, const std::string& name, const std::function<void()>& open) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        seen = true;
        report.checkFonts(name, *box);
        box->close();
    });
    open();
    if (!seen)
        report.fault("unseen\t" + name);
}

// Runs in the child: the interface's application object on the platform the environment names, the
// main window the interface builds, and each page in turn shown in its wizard.
void reportLayout(const Places& places, std::ostream& out) {
    static auto* application = new InterfaceApplication;
    static_cast<void>(application);
    testsupport::loadBundleResources();
    testsupport::ScopedVolumesFolder volumes(places.volumes, false);
    testsupport::ScopedApplicationsFolder applications(places.applications);
    install::ui::SuccessPage::setSoundPlayer("/bin/true");
    LayoutReport report(out);

    install::ui::FrameWindow& main = testsupport::mainWindow();
    main.show();
    WizardPanel& wizard = testsupport::mainWizard();
    QCoreApplication::processEvents();
    report.checkPage("welcome", *wizard.currentPage(), &wizard);

    WizardPage* welcome = wizard.currentPage();
    auto* type = new install::ui::InstallTypePage(welcome);
    show(wizard, type);
    report.checkPage("type", *type, &wizard);

    auto* cd = new install::ui::CdDestinationPage(type, places.cd);
    show(wizard, cd);
    report.checkPage("destination from CD", *cd, &wizard);
    auto* upgrade = new install::ui::UpgradeDestinationPage(type);
    show(wizard, upgrade);
    report.checkPage("upgrade", *upgrade, &wizard);
    auto* tools = new install::ui::ToolsDestinationPage(type);
    show(wizard, tools);
    report.checkPage("tools", *tools, &wizard);

    // A real installation of the map-making tools, so that the progress page shows what the helper
    // tells and hands on to the success page.
    install::engine::InstallPlan plan(install::engine::InstallType::ToolsOnly, places.game, true);
    auto* progress = new install::ui::InstallProgressPage(tools, plan);
    show(wizard, progress);
    report.checkPage("progress", *progress, &wizard);
    const bool succeeded = testsupport::pollUntil(
        [&] { return dynamic_cast<install::ui::SuccessPage*>(wizard.currentPage()) != nullptr; },
        std::chrono::seconds(120), std::chrono::milliseconds(10), [] { QCoreApplication::processEvents(); });
    if (succeeded) {
        QCoreApplication::processEvents();
        report.checkPage("success", *wizard.currentPage(), &wizard);
        report.checkPage("progress at its end", *progress);
    } else {
        report.fault("unfinished\tthe installation never reached the success page");
    }
    show(wizard, new install::ui::FailurePage(tools));
    report.checkPage("failure", *wizard.currentPage(), &wizard);

    checkModalBox(report, "message box", [&] {
        install::ui::ModalMessage::showInformation(&main, install::ui::InstallTypePage::NOT_A_CD);
    });
    checkModalBox(report, "option box", [&] {
        install::ui::ModalOption::show(
            {&main,
             QString(),
             install::ui::InstallTypePage::INSERT_CD,
             QMessageBox::NoIcon,
             {install::ui::InstallTypePage::SELECT_DISC_LOCATION, install::ui::InstallTypePage::OK},
             1});
    });
    if (QMenuBar* bar = main.menuBar())
        report.checkFonts("menus", *bar);

    wizard.handleAboutEvent();
    QCoreApplication::processEvents();
    report.checkPage("about", install::ui::AboutWindow::getInstance());
}

// A TCP port no one listens on now, for the VNC platform's server.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

enum class Platform { Offscreen, Xcb, Vnc };

struct Variant {
    const char* name;
    Platform platform;
    // Beside QT_QPA_PLATFORM (and DISPLAY for X).
    std::vector<std::pair<std::string, std::string>> environment;
};

void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.name;
}

// At 144 dpi Qt scales whole windows by 1.5, which leaves a layout as it is; with the scaling turned
// off a size in points grows by half instead, as it does on a desktop whose toolkit is told 144 dpi.
const std::pair<std::string, std::string> DPI_144{"QT_FONT_DPI", "144"};
const std::pair<std::string, std::string> UNSCALED{"QT_ENABLE_HIGHDPI_SCALING", "0"};

const Variant VARIANTS[] = {
    {"Offscreen", Platform::Offscreen, {}},
    {"OffscreenAt144Dpi", Platform::Offscreen, {DPI_144}},
    {"OffscreenAt144DpiUnscaled", Platform::Offscreen, {DPI_144, UNSCALED}},
    {"X", Platform::Xcb, {}},
    {"XAt144Dpi", Platform::Xcb, {DPI_144}},
    {"XAt144DpiUnscaled", Platform::Xcb, {DPI_144, UNSCALED}},
    {"Vnc", Platform::Vnc, {}},
    {"VncAt144DpiUnscaled", Platform::Vnc, {DPI_144, UNSCALED}},
};

class PageLayout : public ::testing::TestWithParam<Variant> {};

std::map<std::string, std::string> checkedCounts(const std::string& report, std::string& faults) {
    std::map<std::string, std::string> checked;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("checked\t", 0) == 0) {
            const std::string rest = line.substr(8);
            const size_t tab = rest.find('\t');
            checked[rest.substr(0, tab)] = tab == std::string::npos ? "" : rest.substr(tab + 1);
        } else {
            faults += line + "\n";
        }
    }
    return checked;
}

} // namespace

TEST_P(PageLayout, EveryTextFitsItsRectangleInTheInterfaceFont) {
    const Variant& variant = GetParam();
    std::unique_ptr<testsupport::XvfbServer> server;
    std::string platform = "offscreen";
    if (variant.platform == Platform::Xcb) {
        server = std::make_unique<testsupport::XvfbServer>();
        platform = "xcb";
    } else if (variant.platform == Platform::Vnc) {
        platform = "vnc:size=1024x768:port=" + std::to_string(freePort());
    }
    testsupport::TempDir dir;
    const Places places = makePlaces(dir);
    testsupport::TempDir home;

    // The toolkit's teardown is skipped in the child: an X server goes away with the parent's test.
    const testsupport::ChildOutcome outcome = testsupport::runInChild([&] {
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        if (server)
            ::setenv("DISPLAY", server->display().c_str(), 1);
        for (const auto& [name, value] : variant.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("HOME", home.path().c_str(), 1);
        std::ostringstream report;
        reportLayout(places, report);
        std::fputs(report.str().c_str(), stdout);
    });
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.output << outcome.errorOutput;

    std::string faults;
    const std::map<std::string, std::string> checked = checkedCounts(outcome.output, faults);
    EXPECT_EQ(faults, "") << "on " << platform;
    for (const std::string& page : PAGES) {
        ASSERT_EQ(checked.count(page), 1u) << page << " was not looked at\n" << outcome.output;
        EXPECT_GT(std::atoi(checked.at(page).c_str()), 0) << page << " shows nothing to check";
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, PageLayout, ::testing::ValuesIn(VARIANTS),
                         [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });
