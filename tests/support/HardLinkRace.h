#pragma once

#include "support/AsNobody.h"
#include "support/AttackerChild.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A local user's attack on names that root is about to write or change: a forked child, dropped to
// the user, gives `target` each of the names in turn, takes the name away and gives it again, pass
// after pass (unlink, then link), so that a name is now a second name of the target and now not
// there, and the target's link count goes up and down under whoever looks at it. It stops when asked
// or once `limit` has passed, whichever comes first, and takes away the names it left; it starts
// once `startWhen` exists (at once when none). Linking a
// file the user does not own needs fs.protected_hardlinks at 0 (see KernelSetting).
class HardLinkRace {
public:
    struct Outcome {
        long links = 0;       // links that were made
        bool started = false; // `startWhen` appeared (or there was none)
    };

    HardLinkRace(const Account& attacker, std::string target, std::vector<std::string> names,
                 std::optional<std::string> startWhen = std::nullopt,
                 std::chrono::seconds limit = std::chrono::seconds(60));
    // Asks the child to stop and waits for it; throws when it could not run as the attacker.
    Outcome stop() { return child_.stopWith<Outcome>(); }

private:
    AttackerChild child_;
};

} // namespace testsupport
