#pragma once

// Real input on the X display this process's toolkit application is connected to, through
// xdotool's XTEST events, and the screen's pixels as that display shows them.

#include "support/ChildRun.h"
#include "support/PollUntil.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class DesktopDriver {
public:
    using WindowId = unsigned long;

    // Runs xdotool with `args`; its output, or none when it failed.
    static std::optional<std::string> xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> command = {"/usr/bin/xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        testsupport::ChildResult result = testsupport::runChild(command);
        if (result.status != 0)
            return std::nullopt;
        return result.output;
    }

    static void click(QPoint at) {
        xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
        xdotool({"click", "1"});
    }
    // A click followed at once by `keys`, in one go: no event of the program can come between them.
    static void clickThenKey(QPoint at, const std::string& keys) {
        xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y()), "click", "1", "key",
                 keys});
    }
    static void key(const std::string& keys) { xdotool({"key", "--delay", "60", keys}); }
    static void type(const std::string& text) { xdotool({"type", "--delay", "15", text}); }

    // The visible windows whose name is exactly `name`.
    static std::vector<WindowId> windowsNamed(const std::string& name) {
        std::vector<WindowId> windows;
        if (auto output = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"})) {
            std::istringstream lines(*output);
            for (WindowId id; lines >> id;)
                windows.push_back(id);
        }
        return windows;
    }

    static bool isVisible(WindowId window) {
        const auto windows = visibleWindows();
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }

    // Every visible window, named or not.
    static std::vector<WindowId> visibleWindows() {
        std::vector<WindowId> windows;
        std::istringstream lines(xdotool({"search", "--onlyvisible", "--name", ""}).value_or(""));
        for (WindowId id; lines >> id;)
            windows.push_back(id);
        return windows;
    }

    // The window with the keyboard focus.
    static std::optional<WindowId> focusedWindow() {
        auto output = xdotool({"getwindowfocus"});
        if (!output)
            return std::nullopt;
        std::istringstream line(*output);
        WindowId id = 0;
        if (!(line >> id))
            return std::nullopt;
        return id;
    }

    // Where the window's contents lie on the screen, asked of the X server itself: xdotool counts a
    // window manager's frame twice.
    static std::optional<QRect> geometryOf(WindowId window) {
        xcb_connection_t* connection = x11Connection();
        if (!connection)
            return std::nullopt;
        const auto id = static_cast<xcb_window_t>(window);
        Reply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
        if (!size || size->width == 0 || size->height == 0)
            return std::nullopt;
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;
        return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
    }

    // Where the window lies on the screen with the frame the window manager has put around it; none
    // until the window manager has told the frame's size.
    static std::optional<QRect> frameOf(WindowId window) {
        xcb_connection_t* connection = x11Connection();
        auto contents = geometryOf(window);
        if (!contents || !connection)
            return std::nullopt;
        static const char name[] = "_NET_FRAME_EXTENTS";
        Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return std::nullopt;
        Reply<xcb_get_property_reply_t> extents(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                                                    atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                                   nullptr));
        if (!extents || xcb_get_property_value_length(extents.get()) != 4 * 4)
            return std::nullopt;
        // Left, right, top, bottom.
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
        return contents->adjusted(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
    }

    // Whether some of the window lies on the screen: a window manager keeps windows of its own, such
    // as the one that holds the focus while no other does, out of sight.
    static bool onScreen(WindowId window) {
        auto geometry = geometryOf(window);
        return geometry && geometry->intersects(QGuiApplication::primaryScreen()->geometry());
    }

    static QImage screenshot() {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    // Asks `condition` every 100 ms until it holds or `seconds` have passed; answers whether it held.
    // The pause is long because most conditions here take a screenshot or ask the X server.
    static bool waitUntil(const std::function<bool()>& condition, int seconds) {
        return pollUntil(condition, std::chrono::seconds(seconds), std::chrono::milliseconds(100));
    }

private:
    struct FreeReply {
        void operator()(void* reply) const { std::free(reply); }
    };
    template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

    // The connection of this process's own toolkit application, on the display under test.
    static xcb_connection_t* x11Connection() {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }
};

} // namespace testsupport
