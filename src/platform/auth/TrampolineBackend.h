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

    // pkexec's exit status 126 (the dialog dismissed) is errAuthorizationCanceled; 127 because the
    // person was not authorized, and any other end before the ready byte, errAuthorizationDenied.
    // Nobody can be asked (errAuthorizationInteractionNotAllowed, with why) when interaction is not
    // allowed, when pkexec cannot be started, or when it ends with 127 saying anything else (no
    // polkit authority, no authentication agent).
    OSStatus acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant,
                     std::string& whyNotAsked) override;

    static std::string besideSelf();

private:
    std::string pkexecProgram_;
    std::string trampolinePath_;
};

} // namespace platform::auth
