/*
 * Hands out a DirectGrant at once, ignoring the interaction flag and leaving the reason untouched.
 */
#include "platform/auth/RootBackend.h"

#include "platform/auth/DirectGrant.h"

namespace platform::auth {

OSStatus RootBackend::acquire(bool, std::unique_ptr<AuthorizationGrant>& grant, std::string&) {
    grant = std::make_unique<DirectGrant>();
    return errAuthorizationSuccess;
}

} // namespace platform::auth
