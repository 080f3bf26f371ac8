#include "support/HardLinkRace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

namespace {

HardLinkRace::Outcome attack(const std::string& target, const std::vector<std::string>& names,
                             const std::optional<std::string>& startWhen, std::chrono::seconds limit,
                             const std::function<bool()>& stopAsked) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto over = [&] { return stopAsked() || std::chrono::steady_clock::now() >= deadline; };
    HardLinkRace::Outcome outcome;
    struct stat seen;
    outcome.started = !startWhen;
    while (!outcome.started && !over())
        outcome.started = ::lstat(startWhen->c_str(), &seen) == 0;
    while (outcome.started && !over()) {
        for (const std::string& name : names) {
            ::unlink(name.c_str());
            if (::link(target.c_str(), name.c_str()) == 0)
                ++outcome.links;
        }
    }
    // Only the names that still are the target's: whatever else stands there is not the attacker's.
    struct stat targetStatus, nameStatus;
    if (::stat(target.c_str(), &targetStatus) == 0)
        for (const std::string& name : names)
            if (::lstat(name.c_str(), &nameStatus) == 0 && nameStatus.st_ino == targetStatus.st_ino &&
                nameStatus.st_dev == targetStatus.st_dev)
                ::unlink(name.c_str());
    return outcome;
}

} // namespace

HardLinkRace::HardLinkRace(const Account& attacker, std::string target, std::vector<std::string> names,
                           std::optional<std::string> startWhen, std::chrono::seconds limit)
    : child_(attacker, [=](const std::function<bool()>& stopAsked) {
          return AttackerChild::report(attack(target, names, startWhen, limit, stopAsked));
      }) {}

} // namespace testsupport
