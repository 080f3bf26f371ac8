#include "install/utils/SharedDescriptor.h"

#include "install/utils/AuthProcess.h"

namespace install::utils {

int SharedDescriptor::release() {
    if (holders_.fetch_sub(1) != 1)
        return 0;
    return AuthProcess::close(descriptor_);
}

} // namespace install::utils
