#pragma once

#include <string>
#include <vector>

namespace platform::auth {

// A right that has been obtained: it starts commands with administrator rights.
class AuthorizationGrant {
public:
    virtual ~AuthorizationGrant() = default;
    // Starts the command (element 0 is the program's absolute path) with one end of a new socket pair
    // as its standard input and output, and hands back the other end in `descriptor`. Answers 0, or
    // the error number of a start that failed (then `descriptor` is untouched).
    virtual int start(const std::vector<std::string>& command, int& descriptor) = 0;
};

} // namespace platform::auth
