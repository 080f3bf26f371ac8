#pragma once

#include "install/engine/InstallTask.h"
#include "install/utils/Process.h"

#include <memory>
#include <string>
#include <vector>

namespace install::engine {

class HelperSession;

// Starts the helper for a task list and hands the list to it, on the calling thread: with
// administrator rights (through PrivilegedExec, one two-way pipe and no error stream) when a task must
// escalate, otherwise as a plain child whose input, output and error output are pipes. The list is
// written and flushed; the helper's input stays open, since the helper reads exactly one value.
//
// The tasks are asked mustEscalate in order until the first yes; an error that raises reaches the
// caller. Everything else that fails (authorization refused, a start that fails, a list that cannot
// be written) is written with its trace to the error output and gives none. A helper that cannot be
// reached while the list is written is not reported here: its output then ends without the end record.
std::unique_ptr<utils::Process> launchHelper(const TaskList& tasks);

// As launchHelper, for a caller that must see the helper to its end: the helper comes as a session
// (HelperSession). A helper that was started but could not be given its list is let go of and
// waited for here; the answer is then none.
std::shared_ptr<HelperSession> launchHelperSession(const TaskList& tasks);

// The command that starts the helper: the installer's own executable with the one argument "-helper".
std::vector<std::string> helperCommand();

// Puts another command in the helper's place, for tests that drive the interface with scripted
// helpers (the program's path first, then its arguments, run without a shell and started the same
// way, plain or privileged). An empty command goes back to the installer's own executable. Set it
// before any launch; it stays for the rest of the process.
void setHelperCommandForTesting(std::vector<std::string> command);

} // namespace install::engine
