#include "install/ui/InterfaceApplication.h"

#include "install/ui/ToolkitMessages.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/InstallerResources.h"
#include "platform/toolkit/ToolkitError.h"

namespace install::ui {

namespace {

// The toolkit keeps both for the life of the application object, which may outlive the call that
// made it.
int argumentCount = 1;
char programName[] = "Vorn II Installer";
char* programArguments[] = {programName, nullptr};

// The size of the pages' plain text.
constexpr int PLAIN_TEXT_SIZE = 13;

// Runs before the base class starts the platform, which is where Qt says the most, and where it
// gives up when no display can be opened.
int& beforePlatformStart() {
    ToolkitMessages::install();
    ToolkitMessages::setPlatformStarting(true);
    return argumentCount;
}

} // namespace

InterfaceApplication::InterfaceApplication() : QApplication(beforePlatformStart(), programArguments) {
    ToolkitMessages::setPlatformStarting(false);
    setApplicationName(QString::fromLatin1(APPLICATION_NAME));
    // Hidden and closed windows never end the program: the wizard, the main window's close
    // listener and the application menu's Quit do.
    setQuitOnLastWindowClosed(false);
    // The pages place their widgets in fixed rectangles measured for the pages' own font. The
    // platform's default face and size differ by platform and screen (16-pixel DejaVu on the VNC
    // platform; a size in points, which grows with the font DPI where Qt does not scale whole
    // windows): buttons, tick boxes, menus and message boxes in it would stand in another face beside
    // the pages' texts and overflow their rectangles. Set before any window, the box of a missing
    // resource included.
    setFont(interfaceFont());
}

InterfaceApplication::~InterfaceApplication() = default;

QFont InterfaceApplication::interfaceFont() {
    return utils::InstallerResources::font(utils::InstallerResources::PLAIN, PLAIN_TEXT_SIZE);
}

bool InterfaceApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    utils::traced([&] {
        try {
            handled = QApplication::notify(receiver, event);
        } catch (const platform::toolkit::ToolkitError& error) {
            if (error.code() == platform::toolkit::ToolkitError::ERROR_DEVICE_DISPOSED)
                quit();
        }
    });
    return handled;
}

} // namespace install::ui
