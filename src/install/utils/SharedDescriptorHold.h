#pragma once

#include "install/utils/SharedDescriptor.h"

#include <memory>

namespace install::utils {

// One stream's hold on a shared descriptor: open until `close`, after which the stream is closed
// although the descriptor may live on for the other holders.
class SharedDescriptorHold {
public:
    explicit SharedDescriptorHold(std::shared_ptr<SharedDescriptor> shared);
    // A hold that was never closed lets go now; an error of that close is not reported.
    ~SharedDescriptorHold();
    SharedDescriptorHold(const SharedDescriptorHold&) = delete;
    SharedDescriptorHold& operator=(const SharedDescriptorHold&) = delete;

    // The descriptor while the hold is open; IoError "Closed" after `close`.
    int descriptor() const;
    // Lets go of the descriptor; a second close does nothing. IoError "Errno: N" when this was the
    // last hold and closing the descriptor failed.
    void close();

private:
    int descriptor_;
    std::shared_ptr<SharedDescriptor> shared_;
};

} // namespace install::utils
