#pragma once

#include "platform/auth/AuthorizationBackend.h"

#include <atomic>
#include <string>
#include <vector>

namespace testsupport {

// An authorization back end that asks no one: it answers the given statuses in turn (the last one
// for every later request) and counts the requests, each standing for one system dialog. A success
// grants the right to start commands directly, as real child processes. Needs root for the commands
// to really hold the right; without it they run as the test's user.
class ScriptedAuthorizationBackend : public platform::auth::AuthorizationBackend {
public:
    // What it says when it answers errAuthorizationInteractionNotAllowed, as pkexec would.
    static constexpr const char* WHY_NOT_ASKED =
        "Error executing command as another user: No authentication agent found.";

    explicit ScriptedAuthorizationBackend(std::vector<platform::auth::OSStatus> answers);

    platform::auth::OSStatus acquire(bool interactionAllowed,
                                     std::unique_ptr<platform::auth::AuthorizationGrant>& grant,
                                     std::string& whyNotAsked) override;

    int requests() const { return requests_; }
    bool lastInteractionAllowed() const { return lastInteractionAllowed_; }

private:
    std::vector<platform::auth::OSStatus> answers_;
    std::atomic<int> requests_{0};
    std::atomic<bool> lastInteractionAllowed_{false};
};

} // namespace testsupport
