#include "install/ui/InterfaceApplication.h"

#include "install/ui/ToolkitMessages.h"
#include "install/utils/ErrorTrace.h"
#include "platform/toolkit/ToolkitError.h"

namespace install::ui {

namespace {

// The toolkit keeps both for the life of the application object, which may outlive the call that
// made it.
int argumentCount = 1;
char programName[] = "Vorn II Installer";
char* programArguments[] = {programName, nullptr};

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
}

InterfaceApplication::~InterfaceApplication() = default;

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
