#include "install/utils/AuthProcessInputStream.h"

#include "install/utils/AuthProcess.h"
#include "install/utils/IoError.h"

#include <string>

namespace install::utils {

AuthProcessInputStream::AuthProcessInputStream(std::shared_ptr<SharedDescriptor> pipe)
    : pipe_(std::move(pipe)) {}

AuthProcessInputStream::~AuthProcessInputStream() = default;

size_t AuthProcessInputStream::read(std::uint8_t* buffer, size_t size) {
    const int descriptor = pipe_.descriptor();
    if (size == 0)
        return 0;
    ssize_t result = AuthProcess::read(descriptor, buffer, 0, size);
    if (result < 0)
        throw IoError("Errno: " + std::to_string(-result));
    return static_cast<size_t>(result);
}

void AuthProcessInputStream::close() {
    pipe_.close();
}

} // namespace install::utils
