#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// A setting of the running kernel (a file under /proc/sys) changed for as long as the object lives,
// for tests that need a defence of the system taken away: fs.protected_hardlinks at 0, as the kernel
// has it when no init system sets it. The old value comes back however the test process ends: a
// small guardian child, in a session of its own and deaf to the terminal's signals, holds it and
// writes it back once the pipe from this process closes, whether at the object's end or because the
// process died. The setting is the whole machine's: tests that use it must run alone, and two test
// processes that change the same setting take turns (a lock under /run/lock, which the guardian
// holds until the old value is back), so that neither takes the other's value for the old one.
class KernelSetting {
public:
    // `name` under /proc/sys, such as "fs/protected_hardlinks".
    KernelSetting(const std::string& name, const std::string& value);
    // Puts the old value back, and returns once it is back.
    ~KernelSetting();
    KernelSetting(const KernelSetting&) = delete;
    KernelSetting& operator=(const KernelSetting&) = delete;

    bool changed() const { return changed_; }
    // Why it was not changed.
    const std::string& error() const { return error_; }

private:
    pid_t guardian_ = -1;
    int lifeline_ = -1; // its end closing is what the guardian waits for
    bool changed_ = false;
    std::string error_;
};

} // namespace testsupport
