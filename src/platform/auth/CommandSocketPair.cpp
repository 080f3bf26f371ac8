/*
 * Makes a stream socket pair, lends one end to the callback that starts the command, and keeps the
 * other for the caller.
 */
#include "platform/auth/CommandSocketPair.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::auth {

int CommandSocketPair::open(const std::function<int(int commandEnd)>& handOver, int& descriptor,
                            const std::function<int()>& confirm) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return errno;
    int error = handOver(pair[1]);
    ::close(pair[1]);
    // A failed handOver skips confirm, so its own error is the one returned.
    if (error == 0 && confirm)
        error = confirm();
    if (error != 0) {
        ::close(pair[0]);
        return error;
    }
    descriptor = pair[0];
    return 0;
}

} // namespace platform::auth
