#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <string>

class QAction;
class QMenuBar;

namespace install::ui {

class FrameWindow;

// The installer's interface: its start on the process's main thread and the task that builds the main
// window around the wizard. The menu bar and the destination pages' services are built below the
// pages (MenuBarBuilder, DestinationPageServices); the names here forward to them, for callers from
// above the pages.
class InstallerUI {
public:
    static inline const QString TITLE = QStringLiteral("Vorn II 1.8.0 Installer");
    static inline const QColor BACKGROUND{241, 240, 236};
    // How far the main window sits above the centre of the screen.
    static constexpr int RAISE = 63;

    // Makes the calling thread the interface thread: creates the display there, queues the start-up
    // task and runs the event loop until the display is disposed. Returns when the loop has ended.
    static void start();

    // The second task on the interface thread: builds and shows the main window with the welcome
    // page. Runs once per process.
    void run();

    // The main window's represented file: the installer's bundle when it is known and exists on disk.
    static std::optional<QString> representedFile();

    // The main window; none until `run` has made it.
    static FrameWindow* getMainFrame();

    // A new menu bar for `window`: the application menu, then File, Edit and Window. The Window menu's
    // check item is titled with the main window's title, which must exist, and is checked on the main
    // window's bar only (`forAbout` false).
    static QMenuBar* buildMenuBar(FrameWindow& window, bool forAbout);

    // A new disabled item `title` whose accelerator is `key` with the menu-shortcut modifier.
    static QAction* editMenuItem(const QString& title, Qt::Key key);

    // The sentence that confirms the chosen folder: the action, the folder's own name and the name of
    // its volume, e.g. You have chosen to update Vorn II in the folder "Games" on the volume "Data".
    static std::string chosenFolderText(const std::string& folder, const std::string& action);

    // Asks for administrator rights, with the system's dialog when they are not held yet; yes when
    // they are held now. Blocks the interface thread while the dialog is up.
    static bool authorize();
};

} // namespace install::ui
