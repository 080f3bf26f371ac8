#include "install/utils/AuthProcessOutputStream.h"

#include "install/utils/AuthProcess.h"
#include "install/utils/IoError.h"

#include <string>

namespace install::utils {

AuthProcessOutputStream::AuthProcessOutputStream(std::shared_ptr<SharedDescriptor> pipe)
    : pipe_(std::move(pipe)) {}

AuthProcessOutputStream::~AuthProcessOutputStream() = default;

void AuthProcessOutputStream::write(const std::uint8_t* data, size_t size) {
    ssize_t result = AuthProcess::write(pipe_.descriptor(), data, 0, size);
    if (result != static_cast<ssize_t>(size))
        throw IoError("Errno: " + std::to_string(-result));
}

void AuthProcessOutputStream::writeByte(std::uint8_t byte) {
    oneByte_ = byte;
    write(&oneByte_, 1);
}

void AuthProcessOutputStream::close() {
    pipe_.close();
}

} // namespace install::utils
