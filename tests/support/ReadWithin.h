#pragma once

#include <optional>
#include <string>

namespace testsupport {

// Everything a descriptor gives until its end, or none when the end has not come within `seconds`
// (so that a test fails instead of hanging on a peer that never closes).
std::optional<std::string> readToEndWithin(int descriptor, int seconds);

// True when the descriptor has something to read, or its end, within `milliseconds`.
bool readableWithin(int descriptor, int milliseconds);

} // namespace testsupport
