#include "platform/auth/TrampolineGrant.h"

#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::auth {

TrampolineGrant::TrampolineGrant(int control, pid_t trampoline)
    : control_(control), trampoline_(trampoline) {}

TrampolineGrant::~TrampolineGrant() {
    ::close(control_);
    if (trampoline_ > 0) {
        int status;
        while (::waitpid(trampoline_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

int TrampolineGrant::start(const std::vector<std::string>& command, int& descriptor) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return errno;
    int error = TrampolineProtocol::sendRequest(control_, command, pair[1]);
    // The trampoline has its own copy now, and hands it to the command; keeping ours would hold the
    // pipe open after the command has ended.
    ::close(pair[1]);
    if (error == 0)
        error = TrampolineProtocol::receiveReply(control_);
    if (error != 0) {
        ::close(pair[0]);
        return error;
    }
    descriptor = pair[0];
    return 0;
}

} // namespace platform::auth
