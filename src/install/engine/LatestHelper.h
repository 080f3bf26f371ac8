#pragma once

#include "install/engine/HelperSession.h"

#include <chrono>
#include <memory>

namespace install::engine {

// The process's most recent helper, so that a new installation starts its helper only once the one
// before has ended: two helpers at once would write the same folder.
class LatestHelper {
public:
    // Whether the remembered helper has ended (yes when there is none), waiting up to `patience`.
    static bool awaitEnd(std::chrono::milliseconds patience);
    // Remembers a newly started helper in place of the one before.
    static void remember(std::shared_ptr<HelperSession> session);
};

} // namespace install::engine
