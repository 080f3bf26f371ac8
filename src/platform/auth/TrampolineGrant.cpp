#include "platform/auth/TrampolineGrant.h"

#include "platform/auth/CommandSocketPair.h"
#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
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
    // The trampoline has its own copy of the command's end once the request is sent, and hands it on.
    return CommandSocketPair::open(
        [&](int commandEnd) { return TrampolineProtocol::sendRequest(control_, command, commandEnd); },
        descriptor, [&] { return TrampolineProtocol::receiveReply(control_); });
}

} // namespace platform::auth
