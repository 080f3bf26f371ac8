#pragma once

#include "platform/auth/AuthorizationGrant.h"

#include <sys/types.h>

namespace platform::auth {

// The right held as a running privileged trampoline: each start is one request over its control
// socket. The trampoline ends when the grant goes, as the socket closes.
class TrampolineGrant : public AuthorizationGrant {
public:
    // Takes the control socket; `trampoline` is the process to reap at the end, or -1 for none.
    TrampolineGrant(int control, pid_t trampoline);
    ~TrampolineGrant() override;
    TrampolineGrant(const TrampolineGrant&) = delete;
    TrampolineGrant& operator=(const TrampolineGrant&) = delete;

    // EPIPE (or the send's own error) when the trampoline has died.
    int start(const std::vector<std::string>& command, int& descriptor) override;

private:
    int control_;
    pid_t trampoline_;
};

} // namespace platform::auth
