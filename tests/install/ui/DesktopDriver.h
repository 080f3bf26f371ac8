#pragma once

// Real input on the X display this process's toolkit application is connected to, through
// xdotool's XTEST events, and the screen's pixels as that display shows them.

#include "support/ChildRun.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <functional>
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

    // There is no window manager on the test's own server, so nothing hands the focus back to a
    // window when a dialog over it closes; this does what a window manager would.
    static void focus(WindowId window) { xdotool({"windowfocus", "--sync", std::to_string(window)}); }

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

    // Where the window's contents lie on the screen.
    static std::optional<QRect> geometryOf(WindowId window) {
        auto output = xdotool({"getwindowgeometry", "--shell", std::to_string(window)});
        if (!output)
            return std::nullopt;
        int values[4] = {-1, -1, -1, -1};
        const char* names[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
        std::istringstream lines(*output);
        for (std::string line; std::getline(lines, line);)
            for (int i = 0; i < 4; ++i)
                if (line.rfind(names[i], 0) == 0)
                    values[i] = std::stoi(line.substr(std::string(names[i]).size()));
        if (values[2] <= 0 || values[3] <= 0)
            return std::nullopt;
        return QRect(values[0], values[1], values[2], values[3]);
    }

    static QImage screenshot() {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    // Asks `condition` every 100 ms until it holds or `seconds` have passed; answers whether it held.
    static bool waitUntil(const std::function<bool()>& condition, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};

} // namespace testsupport
