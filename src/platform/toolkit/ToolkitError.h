#pragma once

#include <stdexcept>

namespace platform::toolkit {

// An error of the widget toolkit itself, with its code.
class ToolkitError : public std::runtime_error {
public:
    static constexpr int ERROR_NO_HANDLES = 2;
    static constexpr int ERROR_NO_MORE_CALLBACKS = 3;
    static constexpr int ERROR_DEVICE_DISPOSED = 45;

    explicit ToolkitError(int code);

    int code() const { return code_; }

    // The toolkit's message for a code.
    static const char* messageOf(int code);

private:
    int code_;
};

} // namespace platform::toolkit
