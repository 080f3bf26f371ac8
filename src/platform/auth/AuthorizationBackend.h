#pragma once

#include "platform/auth/Authorization.h"
#include "platform/auth/AuthorizationGrant.h"

#include <memory>

namespace platform::auth {

// How administrator rights are obtained. Swappable, so that tests can refuse, cancel or grant without
// a dialog, and so that the non-root way can be driven from a suite that runs as root.
class AuthorizationBackend {
public:
    virtual ~AuthorizationBackend() = default;

    // Obtains the right, asking the user when `interactionAllowed`. On success answers
    // errAuthorizationSuccess and fills `grant`; otherwise an error status and `grant` stays empty.
    virtual OSStatus acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant) = 0;

    // The back end new authorizations take: the one set last, else the default of the process (granted
    // at once when it runs as root, otherwise through pkexec and the trampoline).
    static std::shared_ptr<AuthorizationBackend> current();
    // Sets the back end of later authorizations; null goes back to the default.
    static void setCurrent(std::shared_ptr<AuthorizationBackend> backend);
};

} // namespace platform::auth
