#include "support/ScriptedAuthorizationBackend.h"

#include "platform/auth/DirectGrant.h"

#include <algorithm>

namespace testsupport {

using namespace platform::auth;

ScriptedAuthorizationBackend::ScriptedAuthorizationBackend(std::vector<OSStatus> answers)
    : answers_(std::move(answers)) {}

OSStatus ScriptedAuthorizationBackend::acquire(bool interactionAllowed,
                                               std::unique_ptr<AuthorizationGrant>& grant,
                                               std::string& whyNotAsked) {
    lastInteractionAllowed_ = interactionAllowed;
    size_t turn = std::min(static_cast<size_t>(requests_++), answers_.size() - 1);
    OSStatus answer = answers_.at(turn);
    if (answer == errAuthorizationSuccess)
        grant = std::make_unique<DirectGrant>();
    if (answer == errAuthorizationInteractionNotAllowed)
        whyNotAsked = WHY_NOT_ASKED;
    return answer;
}

} // namespace testsupport
