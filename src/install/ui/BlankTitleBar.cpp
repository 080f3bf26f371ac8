#include "install/ui/BlankTitleBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace install::ui {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void BlankTitleBar::keep(QWidget& window) {
    auto* watcher = new BlankTitleBar(window);
    // A native window made before the watch began carries the name already.
    watcher->clear();
}

BlankTitleBar::BlankTitleBar(QWidget& window) : QObject(&window), window_(&window) {
    window.installEventFilter(this);
}

bool BlankTitleBar::eventFilter(QObject* watched, QEvent* event) {
    // Qt has written the title to the native window by the time each of these arrives.
    const QEvent::Type type = event->type();
    if (watched == window_ &&
        (type == QEvent::WinIdChange || type == QEvent::Show || type == QEvent::WindowTitleChange))
        clear();
    return false;
}

void BlankTitleBar::clear() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers the X11 interface too, but without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window_ || !window_->windowTitle().isEmpty() ||
        !window_->testAttribute(Qt::WA_WState_Created))
        return;
    // A text property is a list of strings, each ended by a zero byte. An empty property holds no name
    // at all, and a window manager then shows one of its own; one zero byte holds one name, the empty
    // string. Both properties get it: a window manager that finds no name in the UTF-8 one, or knows
    // only the legacy one, reads WM_NAME.
    static const xcb_atom_t netWmName = atomNamed(connection, "_NET_WM_NAME");
    static const xcb_atom_t utf8String = atomNamed(connection, "UTF8_STRING");
    const auto window = static_cast<xcb_window_t>(window_->winId());
    static constexpr char EMPTY_NAME[] = "";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8String, 8,
                        sizeof EMPTY_NAME, EMPTY_NAME);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof EMPTY_NAME, EMPTY_NAME);
    xcb_flush(connection);
}

} // namespace install::ui
