#include "install/utils/AuthProcessInputStream.h"

#include "install/utils/AuthProcess.h"
#include "install/utils/IoError.h"

#include <string>

namespace install::utils {

AuthProcessInputStream::AuthProcessInputStream(std::shared_ptr<SharedDescriptor> pipe)
    : descriptor_(pipe->descriptor()), pipe_(std::move(pipe)) {}

AuthProcessInputStream::~AuthProcessInputStream() {
    if (descriptor_ != -1)
        pipe_->release();
}

size_t AuthProcessInputStream::read(std::uint8_t* buffer, size_t size) {
    if (descriptor_ == -1)
        throw IoError("Closed");
    if (size == 0)
        return 0;
    ssize_t result = AuthProcess::read(descriptor_, buffer, 0, size);
    if (result < 0)
        throw IoError("Errno: " + std::to_string(-result));
    return static_cast<size_t>(result);
}

void AuthProcessInputStream::close() {
    if (descriptor_ == -1)
        return;
    descriptor_ = -1;
    if (int result = pipe_->release(); result != 0)
        throw IoError("Errno: " + std::to_string(result));
}

} // namespace install::utils
