/*
 * Forwards each command to SocketCommand, which makes the socket pair and starts it.
 */
#include "platform/auth/DirectGrant.h"

#include "platform/auth/SocketCommand.h"

namespace platform::auth {

int DirectGrant::start(const std::vector<std::string>& command, int& descriptor) {
    return SocketCommand::startWithPair(command, descriptor);
}

} // namespace platform::auth
