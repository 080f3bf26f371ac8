#include "launcher/LauncherMain.h"

#include "install/utils/ErrorTrace.h"
#include "launcher/InstallerEntry.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace launcher {

namespace {

constexpr size_t OWN_PATH_SIZE = 4096;
// Filled once, by the one call at start-up.
char ownPath[OWN_PATH_SIZE + 1];

} // namespace

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max;
    (void)::setrlimit(RLIMIT_NOFILE, &limit);
}

// readlink fills the whole buffer only when the link's text may be longer than it, so a full buffer
// is a path cut short and counts as not found, like a result too large for the buffer.
std::optional<std::string> executablePathOf() {
    ssize_t n = ::readlink("/proc/self/exe", ownPath, OWN_PATH_SIZE);
    if (n < 1 || static_cast<size_t>(n) >= OWN_PATH_SIZE)
        return std::nullopt;
    ownPath[n] = '\0';
    return std::string(ownPath);
}

int launcherMain(int argc, char** argv, const ModeEntries& entries) {
    // A peer that goes away must show up as a failed write (an I/O error the caller handles), not end
    // the process silently: the helper writes its records to the interface through a pipe, and the
    // interface writes the task list to the helper through another.
    ::signal(SIGPIPE, SIG_IGN);
    raiseOpenFileLimit();

    std::vector<std::string> arguments(argv, argv + argc);
    if (auto path = executablePathOf()) {
        if (arguments.empty())
            arguments.push_back(*path);
        else
            arguments[0] = *path;
    }

    return install::utils::traced([&] { InstallerEntry::main(arguments, entries); }) ? 0 : 255;
}

} // namespace launcher
