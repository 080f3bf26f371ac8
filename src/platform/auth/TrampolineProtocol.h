#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::auth {

// What the installer and its privileged trampoline say over their control socket (a SOCK_SEQPACKET
// pair, so that every message arrives whole):
//   trampoline -> installer: one "ready" byte once it runs with privilege;
//   installer -> trampoline: a request, the argument vector as NUL-terminated elements, with exactly
//                            one descriptor attached by SCM_RIGHTS (the command's socket);
//   trampoline -> installer: the reply, the start's error number (0 when the command is executing).
// Nothing is sent with SIGPIPE: a peer that has gone is an error number, never a signal.
struct TrampolineProtocol {
    static constexpr char READY = 'R';
    // Larger requests are refused: the installer's own commands are a few short elements.
    static constexpr std::size_t MAX_REQUEST = 64 * 1024;

    enum class Received { Request, End, Malformed };

    static bool sendReady(int control);
    // True when the ready byte came; false when the peer ended first or sent anything else.
    static bool awaitReady(int control);

    // Answers 0 or the error number of the send.
    static int sendRequest(int control, const std::vector<std::string>& command, int descriptor);
    // One request. A malformed one (cut short, too long, no or several descriptors, no element) has
    // every descriptor that came with it closed already. End: the peer has closed the socket.
    static Received receiveRequest(int control, std::vector<std::string>& command, int& descriptor);

    static bool sendReply(int control, int error);
    // The start's error number, or EPIPE when the trampoline is gone before it replied.
    static int receiveReply(int control);
};

} // namespace platform::auth
