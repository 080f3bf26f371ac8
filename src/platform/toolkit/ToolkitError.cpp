/*
 * Turns a toolkit code into an exception text; messageOf is static, so the constructor can call it
 * before the base is built, and unlisted codes share one text.
 */
#include "platform/toolkit/ToolkitError.h"

namespace platform::toolkit {

ToolkitError::ToolkitError(int code) : std::runtime_error(messageOf(code)), code_(code) {}

const char* ToolkitError::messageOf(int code) {
    switch (code) {
    case ERROR_NO_HANDLES:
        return "No more handles";
    case ERROR_NO_MORE_CALLBACKS:
        return "No more callbacks";
    case ERROR_DEVICE_DISPOSED:
        return "Device is disposed";
    default:
        return "Unspecified error";
    }
}

} // namespace platform::toolkit
