#include "install/utils/SharedDescriptorHold.h"

#include "install/utils/IoError.h"

#include <string>

namespace install::utils {

SharedDescriptorHold::SharedDescriptorHold(std::shared_ptr<SharedDescriptor> shared)
    : descriptor_(shared->descriptor()), shared_(std::move(shared)) {}

SharedDescriptorHold::~SharedDescriptorHold() {
    if (descriptor_ != -1)
        shared_->release();
}

int SharedDescriptorHold::descriptor() const {
    if (descriptor_ == -1)
        throw IoError("Closed");
    return descriptor_;
}

void SharedDescriptorHold::close() {
    if (descriptor_ == -1)
        return;
    descriptor_ = -1;
    if (int result = shared_->release(); result != 0)
        throw IoError("Errno: " + std::to_string(result));
}

} // namespace install::utils
