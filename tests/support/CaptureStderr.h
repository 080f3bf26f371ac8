#pragma once

#include <string>

namespace testsupport {

// Collects what the process writes to its error output (descriptor 2) while the object lives.
class CaptureStderr {
public:
    CaptureStderr();
    ~CaptureStderr();
    CaptureStderr(const CaptureStderr&) = delete;
    CaptureStderr& operator=(const CaptureStderr&) = delete;

    // Stops capturing (once) and answers everything written.
    std::string text();

private:
    int saved_;
    int file_;
    std::string text_;
    bool done_ = false;
};

} // namespace testsupport
