#pragma once

#include <cstdint>

namespace install::utils {

// Volume information. Capacities are in units of 1024 bytes; only the read-only flag is used.
class FSInfo {
public:
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool value) { readOnly_ = value; }
    std::int64_t getAvailableCapacity() const { return availableCapacity_; }
    void setAvailableCapacity(std::int64_t value) { availableCapacity_ = value; }
    std::int64_t getTotalCapacity() const { return totalCapacity_; }
    void setTotalCapacity(std::int64_t value) { totalCapacity_ = value; }

private:
    bool readOnly_ = false;
    std::int64_t availableCapacity_ = 0;
    std::int64_t totalCapacity_ = 0;
};

} // namespace install::utils
