#pragma once

#include "support/AsNobody.h"

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A local user's attack on the temporary names a writer makes in a folder the user may write: names
// that run on from a prefix with a counter ("prefix-0", "prefix-1", ...). A forked child, dropped to
// the user, watches the folder with inotify; once a file whose name begins with `namesBegin` is made
// there, it reads the prefix and counter from that name and plants the next `count` names before the
// writer reaches them: each a hard link to `victim` when one is given, else a file of its own
// holding `content`. The child is watching by the time the constructor returns.
class NamePlanter {
public:
    NamePlanter(const Account& attacker, std::string folder, std::string namesBegin, int count,
                std::optional<std::string> victim, std::string content = "planted\n");
    // Ends the child when planted() was not called.
    ~NamePlanter();
    NamePlanter(const NamePlanter&) = delete;
    NamePlanter& operator=(const NamePlanter&) = delete;

    // Waits until the child has planted every name, and answers them. Throws when the child could not
    // plant them all, or saw no name begin after `limit` (a net against a hang, not a timing).
    std::vector<std::string> planted(std::chrono::seconds limit = std::chrono::seconds(60));

private:
    void end();

    pid_t pid_ = -1;
    int reportRead_ = -1;
};

} // namespace testsupport
