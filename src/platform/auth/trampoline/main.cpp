// The privileged trampoline: pkexec starts it with the installer's control socket as its standard
// input and output; it runs only the installer executable that lies beside it.
#include "platform/auth/OwnExecutable.h"
#include "platform/auth/RequestingUser.h"
#include "platform/auth/Trampoline.h"
#include "platform/auth/TrampolineLog.h"

#include <csignal>
#include <optional>
#include <string>
#include <unistd.h>

int main() {
    // An installer that has gone must be a failed reply, not the end of the trampoline mid-start.
    std::signal(SIGPIPE, SIG_IGN);
    std::optional<std::string> folder = platform::auth::OwnExecutable::folder();
    if (!folder) {
        platform::auth::TrampolineLog::write("cannot tell which folder it lies in");
        return 1;
    }
    platform::auth::Trampoline trampoline(*folder + "/" + VORN_EXECUTABLE_NAME,
                                          platform::auth::RequestingUser::fromEnvironment());
    return trampoline.run(STDIN_FILENO, STDOUT_FILENO);
}
