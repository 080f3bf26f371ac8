#pragma once

#include <atomic>

namespace install::utils {

// A descriptor that several streams hold; the last of them to let go closes it.
class SharedDescriptor {
public:
    SharedDescriptor(int descriptor, int holders) : descriptor_(descriptor), holders_(holders) {}
    SharedDescriptor(const SharedDescriptor&) = delete;
    SharedDescriptor& operator=(const SharedDescriptor&) = delete;

    int descriptor() const { return descriptor_; }

    // Gives up one hold. The last one closes the descriptor and answers what that close gives (0, or
    // the error number); earlier ones answer 0.
    int release();

private:
    const int descriptor_;
    std::atomic<int> holders_;
};

} // namespace install::utils
