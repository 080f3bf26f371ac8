#pragma once

#include <string>

namespace install::engine {

// Receives a running task's texts: key "message" for the status line, "debug" for the log.
class StatusListener {
public:
    virtual ~StatusListener() = default;
    virtual void statusChanged(const std::string& key, const std::string& value) = 0;
};

} // namespace install::engine
