#pragma once

#include "install/utils/OutputStream.h"
#include "install/utils/SharedDescriptor.h"
#include "install/utils/SharedDescriptorHold.h"

#include <memory>

namespace install::utils {

// Writes the privileged command's pipe: what the command reads on its standard input. Nothing is
// buffered, so flushing does nothing.
class AuthProcessOutputStream : public OutputStream {
public:
    explicit AuthProcessOutputStream(std::shared_ptr<SharedDescriptor> pipe);
    // A stream that was never closed lets go of the pipe now; an error of that close is not reported.
    ~AuthProcessOutputStream() override;
    AuthProcessOutputStream(const AuthProcessOutputStream&) = delete;
    AuthProcessOutputStream& operator=(const AuthProcessOutputStream&) = delete;

    // IoError "Closed" after close; "Errno: N" when the system fails the write ("Errno: 32" when the
    // command has gone), "Errno: 0" after a short write that set no error.
    void write(const std::uint8_t* data, size_t size) override;
    void writeByte(std::uint8_t byte);
    void flush() override {}
    // As for the input stream: the pipe is closed when both streams are.
    void close() override;

private:
    SharedDescriptorHold pipe_;
    std::uint8_t oneByte_ = 0;
};

} // namespace install::utils
