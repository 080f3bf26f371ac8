#pragma once

#include <cstdint>

namespace install::engine {

// Receives the work units done so far within the running task.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    virtual void progressChanged(std::int32_t units) = 0;
};

} // namespace install::engine
