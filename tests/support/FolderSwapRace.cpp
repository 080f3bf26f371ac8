#include "support/FolderSwapRace.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int CANNOT_DROP = 3;

bool stopAsked(int stopRead) {
    pollfd entry{stopRead, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

// The link a folder is swapped with: a hidden name beside it.
std::string linkFor(const std::string& folder) {
    const auto slash = folder.find_last_of('/');
    return folder.substr(0, slash + 1) + "." + folder.substr(slash + 1) + ".swap";
}

} // namespace

struct FolderSwapRace::Swap {
    std::string folder;
    std::string link;     // or the partner the folder is exchanged with
    bool linked = false;  // the link exists, in one place or the other
    bool swapped = false; // the link stands where the folder was
};

namespace {

using Swap = FolderSwapRace::Swap;

bool exchange(Swap& swap) {
    if (::renameat2(AT_FDCWD, swap.folder.c_str(), AT_FDCWD, swap.link.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    swap.swapped = !swap.swapped;
    return true;
}

// The child's whole life after the fork: nothing here may return to the test's code.
[[noreturn]] void attack(const Account& attacker, std::vector<Swap> swaps, const std::string& target,
                         const std::optional<std::string>& startWhen, std::chrono::seconds limit,
                         int stopRead, int outcomeWrite) {
    if (!becomeAccount(attacker))
        ::_exit(CANNOT_DROP);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    FolderSwapRace::Outcome outcome;
    auto over = [&] { return stopAsked(stopRead) || std::chrono::steady_clock::now() >= deadline; };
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
    const bool reported = ::write(outcomeWrite, &outcome, sizeof outcome) == sizeof outcome;
    ::_exit(reported ? 0 : 1);
}

} // namespace

FolderSwapRace::FolderSwapRace(const Account& attacker, std::vector<std::string> folders, std::string target,
                               std::optional<std::string> startWhen, std::chrono::seconds limit) {
    std::vector<Swap> swaps;
    for (auto& folder : folders) {
        std::string link = linkFor(folder);
        swaps.push_back({std::move(folder), std::move(link)});
    }
    start(attacker, std::move(swaps), target, startWhen, limit);
}

FolderSwapRace::FolderSwapRace(const Account& attacker,
                               const std::vector<std::pair<std::string, std::string>>& partners,
                               std::chrono::seconds limit) {
    std::vector<Swap> swaps;
    for (const auto& [folder, partner] : partners)
        swaps.push_back({folder, partner, true});
    start(attacker, std::move(swaps), "", std::nullopt, limit);
}

void FolderSwapRace::start(const Account& attacker, std::vector<Swap> swaps, const std::string& target,
                           const std::optional<std::string>& startWhen, std::chrono::seconds limit) {
    int stopPipe[2], outcomePipe[2];
    if (::pipe2(stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe2(outcomePipe, O_CLOEXEC) != 0) {
        ::close(stopPipe[0]);
        ::close(stopPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(stopPipe[1]);
        ::close(outcomePipe[0]);
        attack(attacker, std::move(swaps), target, startWhen, limit, stopPipe[0], outcomePipe[1]);
    }
    ::close(stopPipe[0]);
    ::close(outcomePipe[1]);
    stopWrite_ = stopPipe[1];
    outcomeRead_ = outcomePipe[0];
}

FolderSwapRace::~FolderSwapRace() {
    if (pid_ > 0) {
        try {
            stop();
        } catch (...) {
            // Reaped all the same; the test that skipped stop() has failed already.
        }
    }
}

FolderSwapRace::Outcome FolderSwapRace::stop() {
    // The end of the pipe is the request: the child sees it however busy it is.
    ::close(stopWrite_);
    Outcome outcome;
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&outcome);
    for (ssize_t n;
         got < sizeof outcome && (n = ::read(outcomeRead_, bytes + got, sizeof outcome - got)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(outcomeRead_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (got != sizeof outcome)
        throw std::runtime_error(WIFEXITED(status) && WEXITSTATUS(status) == CANNOT_DROP
                                     ? "the attacker could not drop its privileges"
                                     : "the attacker ended without its outcome");
    return outcome;
}

} // namespace testsupport
