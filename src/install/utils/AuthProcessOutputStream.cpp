#include "install/utils/AuthProcessOutputStream.h"

#include "install/utils/AuthProcess.h"
#include "install/utils/IoError.h"

#include <string>

namespace install::utils {

AuthProcessOutputStream::AuthProcessOutputStream(std::shared_ptr<SharedDescriptor> pipe)
    : descriptor_(pipe->descriptor()), pipe_(std::move(pipe)) {}

AuthProcessOutputStream::~AuthProcessOutputStream() {
    if (descriptor_ != -1)
        pipe_->release();
}

void AuthProcessOutputStream::write(const std::uint8_t* data, size_t size) {
    if (descriptor_ == -1)
        throw IoError("Closed");
    ssize_t result = AuthProcess::write(descriptor_, data, 0, size);
    if (result != static_cast<ssize_t>(size))
        throw IoError("Errno: " + std::to_string(-result));
}

void AuthProcessOutputStream::writeByte(std::uint8_t byte) {
    oneByte_ = byte;
    write(&oneByte_, 1);
}

void AuthProcessOutputStream::close() {
    if (descriptor_ == -1)
        return;
    descriptor_ = -1;
    if (int result = pipe_->release(); result != 0)
        throw IoError("Errno: " + std::to_string(result));
}

} // namespace install::utils
