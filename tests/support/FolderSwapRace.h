#pragma once

#include "support/AsNobody.h"
#include "support/AttackerChild.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A local user's attack on a tree that root is working in. A forked child, dropped to the user,
// swaps each of the folders with a link of its own to `target`, and back again, pass after pass
// (renameat2 with RENAME_EXCHANGE, so that the path always names one or the other). A folder whose
// parent the user cannot write yet, or that does not exist yet, is tried again on the next pass.
// The child starts once `startWhen` exists (at once when none), stops when asked or when `limit`
// has passed, whichever comes first, and then puts every folder back in its place; folders listed
// outer first (as an archive lists them) come back in an order where each is reachable again.
class FolderSwapRace {
public:
    struct Outcome {
        long swaps = 0;       // exchanges that succeeded
        bool started = false; // `startWhen` appeared (or there was none)
    };

    FolderSwapRace(const Account& attacker, std::vector<std::string> folders, std::string target,
                   std::optional<std::string> startWhen = std::nullopt,
                   std::chrono::seconds limit = std::chrono::seconds(30));
    // The same race with each folder exchanged for an existing partner of the attacker's choosing,
    // a folder in another place, say: each pair is the folder and its partner.
    FolderSwapRace(const Account& attacker, const std::vector<std::pair<std::string, std::string>>& partners,
                   std::chrono::seconds limit = std::chrono::seconds(30));
    // Asks the child to stop and waits for it; throws when it could not run as the attacker.
    Outcome stop();

    // One folder and what it is exchanged with (used by the attacking child).
    struct Swap;

private:
    AttackerChild child_;
};

} // namespace testsupport
