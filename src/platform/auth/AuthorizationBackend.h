#pragma once

#include "platform/auth/Authorization.h"
#include "platform/auth/AuthorizationGrant.h"

#include <memory>
#include <string>

namespace platform::auth {

// How administrator rights are obtained. Swappable, so that tests can refuse, cancel or grant without
// a dialog, and so that the non-root way can be driven from a suite that runs as root.
class AuthorizationBackend {
public:
    virtual ~AuthorizationBackend() = default;

    // Obtains the right, asking the user when `interactionAllowed`. On success answers
    // errAuthorizationSuccess and fills `grant`; otherwise an error status and `grant` stays empty.
    // errAuthorizationInteractionNotAllowed says that nobody could be asked at all; `whyNotAsked`
    // then says why, in the words of the system's own tool where it gave any.
    virtual OSStatus acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant,
                             std::string& whyNotAsked) = 0;
};

} // namespace platform::auth
