#include "platform/fs/Descriptor.h"

#include <unistd.h>

namespace platform::fs {

void Descriptor::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace platform::fs
