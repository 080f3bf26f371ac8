#pragma once

#include "launcher/ModeEntries.h"

#include <optional>
#include <string>

namespace launcher {

// The process entry of both modes: raises the open-file limit, replaces argument 0 with the path of
// the running executable when it can be found, and runs the installer entry. Answers the exit
// status: 0 when the entry returns, 255 (with the error's trace on the error output) when an error
// escapes it.
int launcherMain(int argc, char** argv, const ModeEntries& entries);

// Sets the soft limit on open files to the hard limit. A limit that cannot be read, or a raise the
// system refuses, leaves things as they are: start-up goes on without a message.
void raiseOpenFileLimit();

// The absolute path of the running executable as the system reports it, none when it cannot say.
std::optional<std::string> executablePathOf();

} // namespace launcher
