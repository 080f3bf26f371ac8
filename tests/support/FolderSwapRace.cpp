#include "support/FolderSwapRace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace testsupport {

struct FolderSwapRace::Swap {
    std::string folder;
    std::string link;     // or the partner the folder is exchanged with
    bool linked = false;  // the link exists, in one place or the other
    bool swapped = false; // the link stands where the folder was
};

namespace {

using Swap = FolderSwapRace::Swap;

// The link a folder is swapped with: a hidden name beside it.
std::string linkFor(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    return folder.substr(0, slash + 1) + "." + folder.substr(slash + 1) + ".swap";
}

bool exchange(Swap& swap) {
    if (::renameat2(AT_FDCWD, swap.folder.c_str(), AT_FDCWD, swap.link.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    swap.swapped = !swap.swapped;
    return true;
}

std::vector<Swap> withLinks(std::vector<std::string> folders) {
    std::vector<Swap> swaps;
    for (auto& folder : folders) {
        std::string link = linkFor(folder);
        swaps.push_back({std::move(folder), std::move(link)});
    }
    return swaps;
}

std::vector<Swap> withPartners(const std::vector<std::pair<std::string, std::string>>& partners) {
    std::vector<Swap> swaps;
    for (const auto& [folder, partner] : partners)
        swaps.push_back({folder, partner, true});
    return swaps;
}

// What the attacking child does; `target` is what the links lead to.
AttackerChild::Attack attack(std::vector<Swap> swaps, std::string target,
                             std::optional<std::string> startWhen, std::chrono::seconds limit) {
    return [=](const std::function<bool()>& stopAsked) mutable {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        FolderSwapRace::Outcome outcome;
        auto over = [&] { return stopAsked() || std::chrono::steady_clock::now() >= deadline; };
        struct stat st;
        while (startWhen && !outcome.started && !over())
            outcome.started = ::lstat(startWhen->c_str(), &st) == 0;
        if (!startWhen)
            outcome.started = true;
        while (outcome.started && !over()) {
            for (Swap& swap : swaps) {
                if (!swap.linked)
                    swap.linked = ::symlink(target.c_str(), swap.link.c_str()) == 0 || errno == EEXIST;
                if (swap.linked && exchange(swap))
                    ++outcome.swaps;
            }
        }
        // Outer folders first, so that an inner one is reached through its real parent again.
        for (Swap& swap : swaps)
            if (swap.swapped)
                exchange(swap);
        return AttackerChild::report(outcome);
    };
}

} // namespace

FolderSwapRace::FolderSwapRace(const Account& attacker, std::vector<std::string> folders, std::string target,
                               std::optional<std::string> startWhen, std::chrono::seconds limit)
    : child_(attacker,
             attack(withLinks(std::move(folders)), std::move(target), std::move(startWhen), limit)) {}

FolderSwapRace::FolderSwapRace(const Account& attacker,
                               const std::vector<std::pair<std::string, std::string>>& partners,
                               std::chrono::seconds limit)
    : child_(attacker, attack(withPartners(partners), "", std::nullopt, limit)) {}

FolderSwapRace::Outcome FolderSwapRace::stop() {
    return child_.stopWith<Outcome>();
}

} // namespace testsupport
