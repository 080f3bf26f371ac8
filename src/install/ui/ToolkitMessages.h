#pragma once

namespace install::ui {

// What becomes of Qt's own messages in the interface. Its debug, information and warning messages
// speak of the toolkit's set-up on the user's machine, not of the installation, so a user who starts
// the installer never sees them; its critical and fatal messages still reach the error output. While
// the platform starts, a fatal message means that no display could be opened: the process then ends
// with one line that says why and NO_DISPLAY_STATUS, instead of Qt's abort and a core dump.
class ToolkitMessages {
public:
    static constexpr int NO_DISPLAY_STATUS = 1;

    // Installs the handler in front of Qt's own; later calls keep the one installed.
    static void install();
    // Set while the application object is made, which is where Qt starts its platform.
    static void setPlatformStarting(bool starting);
};

} // namespace install::ui
