#pragma once

#include "platform/auth/AuthorizationBackend.h"

#include <memory>

namespace platform::auth {

// Which back end new authorizations take. Apart from the back ends themselves, so that the interface
// knows none of its variants.
struct CurrentBackend {
    // The one set last, else the default of the process: granted at once when it runs as root,
    // otherwise through pkexec and the trampoline.
    static std::shared_ptr<AuthorizationBackend> get();
    // Sets the back end of later authorizations; null goes back to the default.
    static void set(std::shared_ptr<AuthorizationBackend> backend);
};

} // namespace platform::auth
