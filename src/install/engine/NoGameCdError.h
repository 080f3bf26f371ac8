#pragma once

#include <stdexcept>
#include <string>

namespace install::engine {

// An installation from CD was asked for, but neither the folder given nor any mounted volume is a
// game CD. The pages check the CD just before they ask for a plan, so this is an unexpected error.
class NoGameCdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace install::engine
