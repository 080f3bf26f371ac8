#pragma once

#include <stdexcept>
#include <string>

namespace platform::fs {

// A path that could not be reached safely, or an operation on it that failed: the path, what went
// wrong, and the system's error number (0 when the refusal is our own).
class PathError : public std::runtime_error {
public:
    PathError(const std::string& path, const std::string& what, int code);
    int code() const { return code_; }

private:
    int code_;
};

} // namespace platform::fs
