#include "platform/auth/Trampoline.h"

#include "platform/auth/SocketCommand.h"
#include "platform/auth/TrampolineProtocol.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::auth {

namespace {
int resolve(const std::string& path, std::string& resolved) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer))
        return errno;
    resolved = buffer;
    return 0;
}
} // namespace

Trampoline::Trampoline(std::string allowedExecutable) : allowedExecutable_(std::move(allowedExecutable)) {}

int Trampoline::check(const std::string& program, std::string& resolved) const {
    std::string allowed;
    if (int error = resolve(allowedExecutable_, allowed))
        return error;
    std::string requested;
    if (int error = resolve(program, requested))
        return error;
    if (requested != allowed)
        return EACCES;
    // A file others may rewrite could be anything by the time it runs as root.
    struct stat status {};
    if (::stat(allowed.c_str(), &status) != 0)
        return errno;
    if (!S_ISREG(status.st_mode) || (status.st_mode & (S_IWGRP | S_IWOTH)))
        return EACCES;
    resolved = allowed;
    return 0;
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
        int error = EINVAL;
        if (received == TrampolineProtocol::Received::Request) {
            std::string resolved;
            error = check(command.front(), resolved);
            if (error == 0) {
                command.front() = resolved;
                error = SocketCommand::start(command, descriptor);
            }
            ::close(descriptor);
        }
        if (!TrampolineProtocol::sendReply(controlOut, error))
            return 0;
    }
}

} // namespace platform::auth
