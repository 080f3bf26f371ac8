#pragma once

#include <functional>
#include <string>

namespace testsupport {

// How a forked child ended and what it wrote.
struct ChildOutcome {
    // The exit status, -1 when a signal ended the child.
    int exitStatus = -1;
    std::string output;
    std::string errorOutput;
};

// Runs `body` in a forked child whose standard output and error output are collected, for code that
// ends the process or changes process-wide state. The child exits 0 when `body` returns and 4 when it
// throws. Assertions inside `body` do not reach the parent: report through the output instead.
ChildOutcome runInChild(const std::function<void()>& body);

} // namespace testsupport
