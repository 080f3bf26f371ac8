#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/OutputStream.h"

namespace install::utils {

// The handle of a started command. A plain child process offers everything; a command started with
// administrator rights offers only its two streams over one pipe and throws std::invalid_argument for the
// rest.
class Process {
public:
    virtual ~Process() = default;
    // Waits for the command to end: its exit status, or -1 when a signal ended it.
    virtual int waitFor() = 0;
    // The command's standard output.
    virtual InputStream& getInputStream() = 0;
    // The command's standard input.
    virtual OutputStream& getOutputStream() = 0;
    // The command's error output.
    virtual InputStream& getErrorStream() = 0;
    // Ends the command.
    virtual void destroy() = 0;
};

} // namespace install::utils
