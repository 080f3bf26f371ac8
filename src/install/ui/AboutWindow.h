#pragma once

#include "install/ui/FrameWindow.h"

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

private:
    AboutWindow();
};

} // namespace install::ui
