#pragma once

#include "platform/auth/AuthorizationGrant.h"

namespace platform::auth {

// The right of a process that already runs as root: commands are started directly.
class DirectGrant : public AuthorizationGrant {
public:
    int start(const std::vector<std::string>& command, int& descriptor) override;
};

} // namespace platform::auth
