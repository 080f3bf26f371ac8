#pragma once

#include <stdexcept>
#include <string>

namespace install::utils {

// An input or output operation failed: a broken pipe, a file that cannot be read, a stream cut short.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stream ended where more input was needed.
class EndOfStreamError : public IoError {
public:
    using IoError::IoError;
};

} // namespace install::utils
