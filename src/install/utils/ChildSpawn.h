#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace install::utils {

// The descriptors a new child gets as its standard input, output and error output. -1 stands for
// "/dev/null", so a child that is given nothing reads an empty input and its output is discarded.
struct ChildDescriptors {
    int input = -1;
    int output = -1;
    int error = -1;
};

// Starts command[0] as a child of this process with the rest of the vector as its arguments: no
// shell and no search path, each element reaching the program as exactly one argument. The child
// keeps this process's working folder and rights, gets the given descriptors as 0, 1 and 2, and
// none of this process's other descriptors that are marked close-on-exec. Signals this process
// ignores (SIGPIPE) are back at their default in the child. Throws IoError when the program cannot
// be started (missing, not executable, no process slot); the error is never left to show up only
// as an exit status.
pid_t spawnChild(const std::vector<std::string>& command, const ChildDescriptors& descriptors = {});

} // namespace install::utils
