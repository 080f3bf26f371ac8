#pragma once

#include "platform/auth/AuthorizationBackend.h"

#include <string>

namespace platform::auth {

// The right of an ordinary user: polkit's pkexec asks for it with the system's own dialog, then
// starts our trampoline with privilege, once; the trampoline starts every privileged command after.
class TrampolineBackend : public AuthorizationBackend {
public:
    static constexpr const char* PKEXEC = "/usr/bin/pkexec";
    static constexpr const char* TRAMPOLINE_NAME = "authtrampoline";

    // `pkexecProgram` is started as `pkexecProgram trampolinePath` with the control socket as its
    // standard input and output; tests put a stand-in in its place. The trampoline defaults to the one
    // beside our own executable.
    explicit TrampolineBackend(std::string pkexecProgram = PKEXEC, std::string trampolinePath = besideSelf());

    // pkexec's exit status 126 (the dialog dismissed) is errAuthorizationCanceled; 127 (not authorized)
    // and any end before the ready byte are errAuthorizationDenied. Without interaction nothing can be
    // asked: errAuthorizationInteractionNotAllowed.
    OSStatus acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant) override;

    static std::string besideSelf();

private:
    std::string pkexecProgram_;
    std::string trampolinePath_;
};

} // namespace platform::auth
