#pragma once

#include <string>

namespace platform::auth {

// pkexec's error output, caught on its way to ours: when pkexec ends before the trampoline is ready,
// its words are all there is to say why, and they decide whether the person refused or nobody could
// be asked at all. Everything read is passed on to this process's error output too, as it would have
// gone there directly.
class PkexecErrorOutput {
public:
    // A pipe whose write end the child is given as its error output; `valid()` is false when none
    // could be made (the child then writes to ours directly).
    PkexecErrorOutput();
    ~PkexecErrorOutput();
    PkexecErrorOutput(const PkexecErrorOutput&) = delete;
    PkexecErrorOutput& operator=(const PkexecErrorOutput&) = delete;

    bool valid() const { return read_ >= 0; }
    int childEnd() const { return write_; }
    // Once the child has been started: only the child holds the write end from now on.
    void closeChildEnd();

    // pkexec has ended: everything it wrote, passed on and answered (at most a few KiB).
    std::string collect();
    // The trampoline runs on with this pipe as its error output for as long as it lives: a thread of
    // its own passes on what it writes from now on, so that it never blocks on a full pipe.
    void passOnFromNowOn();

private:
    int read_ = -1;
    int write_ = -1;
};

} // namespace platform::auth
