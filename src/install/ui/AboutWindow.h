#pragma once

#include "install/ui/FrameWindow.h"

#include <QMargins>

namespace install::ui {

// The small window of the application menu's About item: the installer's icon, name, version and a
// one-line notice. There is one per process, made on first use; closing it only hides it.
class AboutWindow : public FrameWindow {
    Q_OBJECT
public:
    static constexpr int WIDTH = 284;
    static constexpr int HEIGHT = 186;
    static inline const QString NAME = QStringLiteral("Vorn II 1.8.0 Installer");
    static inline const QString VERSION = QStringLiteral("Version 1.8.0");
    static inline const QString NOTICE = QStringLiteral("Installs and updates Vorn II on this computer.");

    // The one window, made hidden on the first call. Needs the main window, whose title the Window
    // menu shows.
    static AboutWindow& getInstance();

protected:
    bool event(QEvent* event) override;

private:
    AboutWindow();

    // The window's size is its outer size, frame included, but a window manager tells how wide its
    // frame is only once it has framed the window, after the window is first shown. So the contents
    // shrink by the frame, and the window is centred again by it, whenever the frame is found to
    // differ from the one last fitted; with no frame the contents keep the whole size.
    void fitToFrame();

    QMargins fittedFrame_;
};

} // namespace install::ui
