#pragma once

#include "platform/auth/AllowedExecutable.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::auth {

// The privileged end of the installer's control socket: for each request that comes it starts the
// installer's own executable as its helper, and nothing else, and it ends when the socket closes.
class Trampoline {
public:
    static constexpr const char* HELPER_ARGUMENT = "-helper";
    // The helper's whole environment: the system's programs and a UTF-8 locale. Nothing of the asking
    // user's (LD_PRELOAD, a PATH of their own) reaches a program that runs as root.
    static constexpr const char* HELPER_PATH =
        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    static constexpr const char* HELPER_LOCALE = "LANG=C.UTF-8";

    // Opens and checks `allowedExecutable` now, for `user` (the one who asked for the right; the
    // trampoline's own main passes the installer lying beside it). One that fails the check is named
    // on the error output with the reason, and every request is refused.
    Trampoline(std::string allowedExecutable, uid_t user);

    // Sends the ready byte on `controlOut`, then serves requests read from `controlIn` until that
    // socket ends. The only request served is [allowed executable, "-helper"]; every refusal is a
    // line on the error output and an error reply. Answers the process's exit status.
    int run(int controlIn, int controlOut) const;

private:
    // 0 once the helper is executing on `socket`, else the error number of the refusal.
    int start(const std::vector<std::string>& command, int socket) const;

    AllowedExecutable executable_;
};

} // namespace platform::auth
