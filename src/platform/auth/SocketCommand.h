#pragma once

#include <string>
#include <vector>

namespace platform::auth {

// Starts a command whose standard input and output are one socket, without a shell.
struct SocketCommand {
    // Executes the vector (element 0 is the program's path, taken as it is, never searched) in a new
    // process whose standard input and output are `socketEnd`; its error output is ours. The command
    // is left to the system to reap, so no one has to wait for it and nothing lingers when no one
    // does. It starts with default signal handling and no descriptor of ours beside the socket and
    // the error output. Answers 0 once the program is executing, or the error number of the failed
    // start. The caller still holds `socketEnd` and closes it.
    static int start(const std::vector<std::string>& command, int socketEnd);

    // The same for a program already open at `executable`, which is what runs whatever its path now
    // names (element 0 only tells the program its name), with exactly `environment` ("NAME=value"
    // each) in place of ours. For a "#!" script the descriptor stays open in the command, since its
    // interpreter reads the script through /dev/fd; any other program gets no copy of it.
    static int startOpened(int executable, const std::vector<std::string>& command,
                           const std::vector<std::string>& environment, int socketEnd);

    // A new socket pair, CLOEXEC on both ends, whose one end the command gets; the other end is given
    // back in `descriptor`. Answers 0 or the error number.
    static int startWithPair(const std::vector<std::string>& command, int& descriptor);
};

} // namespace platform::auth
