#pragma once

#include "install/utils/AuthProcessInputStream.h"
#include "install/utils/AuthProcessOutputStream.h"
#include "install/utils/Process.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

namespace install::utils {

// A command started with administrator rights: its standard input and output are one two-way pipe,
// read by the input stream and written by the output stream. It has no error stream, and it can be
// neither waited for nor ended; its end shows only as the end of the input stream.
class AuthProcess : public Process {
public:
    // The streams read `inputDescriptor` and write `outputDescriptor`; given the same descriptor twice,
    // they share it, and it is closed once, when the second of them is closed.
    AuthProcess(std::string command, int inputDescriptor, int outputDescriptor);

    // Each throws std::invalid_argument: "No waiting", "No stderr stream", "Can't destroy".
    int waitFor() override;
    InputStream& getErrorStream() override;
    void destroy() override;

    // The same objects each time.
    AuthProcessInputStream& getInputStream() override { return input_; }
    AuthProcessOutputStream& getOutputStream() override { return output_; }

    // The path of the program started.
    const std::string& toString() const { return command_; }

    // Reads up to `length` bytes into the buffer at `offset`: the count (0 at the end of the stream),
    // or the negative error number.
    static ssize_t read(int descriptor, std::uint8_t* buffer, size_t offset, size_t length);
    // Writes the range: `length` when all of it was written, otherwise the negative error number (0
    // after a short write that set no error). Never raises SIGPIPE on a socket.
    static ssize_t write(int descriptor, const std::uint8_t* buffer, size_t offset, size_t length);
    // 0, the error number of a failed close, or EINVAL for a negative descriptor (nothing is called).
    static int close(int descriptor);

private:
    using Pipes = std::pair<std::shared_ptr<SharedDescriptor>, std::shared_ptr<SharedDescriptor>>;
    AuthProcess(std::string command, Pipes pipes);
    static Pipes share(int inputDescriptor, int outputDescriptor);

    std::string command_;
    AuthProcessInputStream input_;
    AuthProcessOutputStream output_;
};

} // namespace install::utils
