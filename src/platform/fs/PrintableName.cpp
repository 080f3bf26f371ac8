/*
 * Escapes a name byte by byte: a newline becomes the four characters \x0a, while bytes from 0x80
 * up, as in UTF-8, pass unchanged.
 */
#include "platform/fs/PrintableName.h"

#include <cstdio>

namespace platform::fs {

std::string PrintableName::of(const std::string& name) {
    std::string text;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

} // namespace platform::fs
