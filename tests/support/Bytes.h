#pragma once

#include <initializer_list>
#include <string>

namespace testsupport {

// A byte string written as numbers, for streams that hold bytes no text literal shows well.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text;
}

} // namespace testsupport
