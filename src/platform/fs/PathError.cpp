/*
 * Builds an exception's message as "path: what", adding the system's text for the error number
 * only when that number is not 0.
 */
#include "platform/fs/PathError.h"

#include <cstring>

namespace platform::fs {

namespace {

std::string describe(const std::string& path, const std::string& what, int code) {
    std::string text = path + ": " + what;
    if (code != 0)
        text += std::string(": ") + std::strerror(code);
    return text;
}

} // namespace

PathError::PathError(const std::string& path, const std::string& what, int code)
    : std::runtime_error(describe(path, what, code)), code_(code) {}

} // namespace platform::fs
