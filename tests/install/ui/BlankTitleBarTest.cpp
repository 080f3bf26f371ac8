// What the window system is told to show in the title bars of the interface's windows, and what a
// real window manager (openbox) then shows, read back from an X server of the test's own: the
// offscreen platform of the other widget tests has no title bars. The interface runs in a child, so
// that its connection never outlives the server.
#include "install/ui/BlankTitleBar.h"
#include "install/ui/AboutWindow.h"
#include "install/ui/ModalOption.h"
#include "support/PollUntil.h"
#include "support/RunInChild.h"

#include "MainWindowFixture.h"
#include "WindowManager.h"
#include "XvfbServer.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

using install::ui::AboutWindow;
using install::ui::FrameWindow;
using install::ui::ModalOption;

namespace {

// The bytes of the window's text property `name`, each zero byte written \0, or none when the
// window has no such property. A text property is a list of strings each ended by a zero byte, the
// last one's byte optional: \0 is one empty string, and no byte at all no string.
std::optional<std::string> nameProperty(QWidget& window, const char* name) {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                                                atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr);
    std::free(atom);
    std::optional<std::string> text;
    if (property && property->type != XCB_ATOM_NONE) {
        text.emplace();
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(property));
        for (int i = 0; i < xcb_get_property_value_length(property); ++i)
            *text += bytes[i] ? std::string(1, bytes[i]) : std::string("\\0");
    }
    std::free(property);
    return text;
}

// The first string of a name as nameProperty writes it.
std::optional<std::string> firstString(const std::optional<std::string>& name) {
    return name ? std::optional<std::string>(name->substr(0, name->find("\\0"))) : std::nullopt;
}

std::string shown(const std::optional<std::string>& name) {
    return name ? *name : std::string("(none)");
}

// One line for `window`: what<TAB>UTF-8 name<TAB>legacy name<TAB>the name the window manager shows.
// The window manager writes the name it shows once it has read the window's own; that is waited for,
// and whatever it shows by then is written, "(none)" when it never took the window on.
void reportTitles(std::ostream& out, const std::string& what, QWidget& window) {
    std::optional<std::string> visible;
    testsupport::pollUntil(
        [&] {
            visible = nameProperty(window, "_NET_WM_VISIBLE_NAME");
            return visible && visible == firstString(nameProperty(window, "_NET_WM_NAME"));
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10), [] { QApplication::processEvents(); });
    out << what << "\t" << shown(nameProperty(window, "_NET_WM_NAME")) << "\t"
        << shown(nameProperty(window, "WM_NAME")) << "\t" << shown(visible) << "\n";
}

// Runs the interface on `display` and answers one line per window (reportTitles).
std::string titlesShownOn(const std::string& display) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DISPLAY", display.c_str(), 1);
    testsupport::widgetApplication();
    testsupport::loadBundleResources();
    std::ostringstream out;

    FrameWindow& main = testsupport::mainWindow();
    QApplication::processEvents();
    testsupport::mainWizard().handleAboutEvent();
    QApplication::processEvents();
    reportTitles(out, "main", main);
    reportTitles(out, "about", AboutWindow::getInstance());

    QTimer::singleShot(0, [&out] {
        QWidget* box = QApplication::activeModalWidget();
        if (box)
            reportTitles(out, "prompt", *box);
        else
            out << "prompt\t(no box)\n";
        if (box)
            box->close();
    });
    ModalOption::show({&main,
                       QString(),
                       "Please insert a Vorn II CD.",
                       QMessageBox::NoIcon,
                       {"Select Disc Location...", "OK"},
                       1});

    // A watched window keeps to its title while it has one and goes blank again without.
    FrameWindow other{QString()};
    install::ui::BlankTitleBar::keep(other);
    other.show();
    other.setWindowTitle("Elsewhere");
    reportTitles(out, "retitled", other);
    other.setWindowTitle(QString());
    reportTitles(out, "untitled again", other);
    return out.str();
}

std::map<std::string, std::string> linesOf(const std::string& text) {
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        lines[line.substr(0, tab)] = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    }
    return lines;
}

} // namespace

TEST(BlankTitleBar, UntitledWindowsShowNoTitleWhereTheToolkitOrTheWindowManagerWouldShowAName) {
    testsupport::XvfbServer server;
    // The window manager is waited for through this process's own X clients.
    ::setenv("DISPLAY", server.display().c_str(), 1);
    testsupport::WindowManager windowManager(server.display());
    // The toolkit's teardown is skipped in the child: the server goes away with the parent's test.
    const testsupport::ChildOutcome outcome =
        testsupport::runInChild([&] { std::fputs(titlesShownOn(server.display()).c_str(), stdout); });
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    const std::string& report = outcome.output;
    const std::map<std::string, std::string> titles = linesOf(report);
    EXPECT_EQ(titles.count("error"), 0u) << report;

    // The UTF-8 name and the legacy one as the window holds them, and what openbox shows in the title
    // bar: for a window whose names hold no string at all, "Unnamed Window".
    const std::map<std::string, std::string> expected = {
        {"main", "Vorn II 1.8.0 Installer\tVorn II 1.8.0 Installer\tVorn II 1.8.0 Installer"},
        {"about", "\\0\t\\0\t"},
        {"prompt", "\\0\t\\0\t"},
        {"retitled", "Elsewhere\tElsewhere\tElsewhere"},
        {"untitled again", "\\0\t\\0\t"},
    };
    for (const auto& [what, title] : expected) {
        ASSERT_EQ(titles.count(what), 1u) << what << "\n" << report;
        EXPECT_EQ(titles.at(what), title) << what;
    }
}
