#pragma once

#include "platform/auth/AuthorizationBackend.h"

namespace platform::auth {

// A process running as root holds every right already: granted at once, without asking anyone.
class RootBackend : public AuthorizationBackend {
public:
    OSStatus acquire(bool interactionAllowed, std::unique_ptr<AuthorizationGrant>& grant,
                     std::string& whyNotAsked) override;
};

} // namespace platform::auth
