#pragma once

#include "install/utils/InputStream.h"
#include "install/utils/SharedDescriptor.h"
#include "install/utils/SharedDescriptorHold.h"

#include <memory>

namespace install::utils {

// Reads the privileged command's pipe: what the command writes to its standard output.
class AuthProcessInputStream : public InputStream {
public:
    explicit AuthProcessInputStream(std::shared_ptr<SharedDescriptor> pipe);
    // A stream that was never closed lets go of the pipe now; an error of that close is not reported.
    ~AuthProcessInputStream() override;
    AuthProcessInputStream(const AuthProcessInputStream&) = delete;
    AuthProcessInputStream& operator=(const AuthProcessInputStream&) = delete;

    // Up to `size` bytes; 0 at the end of the stream (the command has ended and closed its end).
    // IoError "Closed" after close, "Errno: N" when the system fails the read.
    size_t read(std::uint8_t* buffer, size_t size) override;
    // Marks this stream closed; the pipe is closed when its other stream is closed too. A second close
    // does nothing. IoError "Errno: N" when closing the pipe fails.
    void close() override;

private:
    SharedDescriptorHold pipe_;
};

} // namespace install::utils
