/*
 * Announces itself with a ready byte, then answers requests one at a time until the control socket
 * ends. The executable is opened and checked once, at construction, and each request is compared
 * with the single permitted vector before the helper is started from that same descriptor.
 * Refusals are logged and go back as error numbers, and the loop carries on.
 */
#include "platform/auth/Trampoline.h"

#include "platform/auth/SocketCommand.h"
#include "platform/auth/TrampolineLog.h"
#include "platform/auth/TrampolineProtocol.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::auth {

Trampoline::Trampoline(std::string allowedExecutable, uid_t user)
    : executable_(std::move(allowedExecutable), user) {
    if (!executable_.refusal().empty())
        TrampolineLog::write("refusing " + executable_.path() + ": " + executable_.refusal());
}

int Trampoline::start(const std::vector<std::string>& command, int socket) const {
    // Any other argument vector would start the interface as root, loading whatever lies in the
    // bundle's Frameworks folder, which nothing has checked.
    const std::vector<std::string> helper{executable_.path(), HELPER_ARGUMENT};
    if (command != helper) {
        TrampolineLog::write("refusing the request " + TrampolineLog::quoted(command) + ": only " +
                             TrampolineLog::quoted(helper) + " is started");
        return EACCES;
    }
    // Comes after the comparison, so a wrong request is logged as such even when the executable
    // itself was refused.
    if (executable_.descriptor() < 0) {
        TrampolineLog::write("refusing " + executable_.path() + ": " + executable_.refusal());
        return EACCES;
    }
    int error =
        SocketCommand::startOpened(executable_.descriptor(), helper, {HELPER_PATH, HELPER_LOCALE}, socket);
    if (error != 0)
        TrampolineLog::write("cannot start " + executable_.path() + ": " + std::strerror(error));
    return error;
}

int Trampoline::run(int controlIn, int controlOut) const {
    if (!TrampolineProtocol::sendReady(controlOut))
        return 1;
    for (;;) {
        std::vector<std::string> command;
        int descriptor = -1;
        TrampolineProtocol::Received received =
            TrampolineProtocol::receiveRequest(controlIn, command, descriptor);
        if (received == TrampolineProtocol::Received::End)
            return 0;
        // This value stays as the reply to a malformed request; start replaces it otherwise, with
        // 0 on success.
        int error = EINVAL;
        if (received == TrampolineProtocol::Received::Request) {
            error = start(command, descriptor);
            ::close(descriptor);
        } else {
            TrampolineLog::write("refusing a malformed request");
        }
        // A reply that cannot be sent is treated like the end of the socket and gives status 0,
        // while a failed ready byte gives 1.
        if (!TrampolineProtocol::sendReply(controlOut, error))
            return 0;
    }
}

} // namespace platform::auth
