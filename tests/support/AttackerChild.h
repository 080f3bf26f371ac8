#pragma once

#include "support/AsNobody.h"

#include <sys/types.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace testsupport {

// A forked child that drops to another account and attacks until asked to stop, then reports what it
// managed as a plain value. `attack` runs in the child only, given a test of whether it has been
// asked to stop; nothing it does may return to the test's code.
class AttackerChild {
public:
    using Attack = std::function<std::string(const std::function<bool()>& stopAsked)>;

    AttackerChild(const Account& attacker, Attack attack);
    // Stops the child when stop() was not called.
    ~AttackerChild();
    AttackerChild(const AttackerChild&) = delete;
    AttackerChild& operator=(const AttackerChild&) = delete;

    // Asks the child to stop, waits for it and answers what it reported; throws when it could not run
    // as the attacker or ended without a report of `size` bytes.
    std::string stop(std::size_t size);

    // The same for an outcome of a plain type, as the attack returned it through `report`.
    template <typename Outcome> Outcome stopWith() {
        static_assert(std::is_trivially_copyable_v<Outcome>);
        const std::string bytes = stop(sizeof(Outcome));
        Outcome outcome;
        std::memcpy(&outcome, bytes.data(), sizeof outcome);
        return outcome;
    }
    template <typename Outcome> static std::string report(const Outcome& outcome) {
        static_assert(std::is_trivially_copyable_v<Outcome>);
        return std::string(reinterpret_cast<const char*>(&outcome), sizeof outcome);
    }

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stopWrite_ = -1;
    int outcomeRead_ = -1;
};

} // namespace testsupport
