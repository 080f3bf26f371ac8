// What the window system is told to show in the title bars of the interface's windows, read back
// from an X server of the test's own: the offscreen platform of the other widget tests has no title
// bars. The interface runs in a child, so that its connection never outlives the server.
#include "install/ui/BlankTitleBar.h"
#include "install/ui/AboutWindow.h"
#include "install/ui/ModalOption.h"
#include "support/RunInChild.h"

#include "MainWindowFixture.h"
#include "XvfbServer.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

using install::ui::AboutWindow;
using install::ui::FrameWindow;
using install::ui::ModalOption;

namespace {

// The UTF-8 title the window system shows for `window`, "(none)" when it has none.
std::string shownTitle(QWidget& window) {
    xcb_connection_t* connection =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char* name = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                                                atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr);
    std::free(atom);
    std::string title = "(none)";
    if (property && property->type != XCB_ATOM_NONE)
        title.assign(static_cast<const char*>(xcb_get_property_value(property)),
                     static_cast<size_t>(xcb_get_property_value_length(property)));
    std::free(property);
    return title;
}

// Runs the interface on `display` and answers, one "what<TAB>title" line each, the titles shown.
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
    out << "main\t" << shownTitle(main) << "\n";
    out << "about\t" << shownTitle(AboutWindow::getInstance()) << "\n";

    QTimer::singleShot(0, [&out] {
        QWidget* box = QApplication::activeModalWidget();
        out << "prompt\t" << (box ? shownTitle(*box) : std::string("(no box)")) << "\n";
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
    out << "retitled\t" << shownTitle(other) << "\n";
    other.setWindowTitle(QString());
    out << "untitled again\t" << shownTitle(other) << "\n";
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

TEST(BlankTitleBar, UntitledWindowsShowNoTitleWhereTheToolkitWouldShowTheApplicationsName) {
    testsupport::XvfbServer server;
    // The toolkit's teardown is skipped in the child: the server goes away with the parent's test.
    const testsupport::ChildOutcome outcome =
        testsupport::runInChild([&] { std::fputs(titlesShownOn(server.display()).c_str(), stdout); });
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    const std::string& report = outcome.output;
    const std::map<std::string, std::string> titles = linesOf(report);
    EXPECT_EQ(titles.count("error"), 0u) << report;

    const std::map<std::string, std::string> expected = {
        {"main", "Vorn II 1.8.0 Installer"}, {"about", ""},          {"prompt", ""},
        {"retitled", "Elsewhere"},           {"untitled again", ""},
    };
    for (const auto& [what, title] : expected) {
        ASSERT_EQ(titles.count(what), 1u) << what << "\n" << report;
        EXPECT_EQ(titles.at(what), title) << what;
    }
}
