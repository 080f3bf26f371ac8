#pragma once

#include <string>
#include <vector>

namespace platform::auth {

// The privileged end of the installer's control socket: it starts the installer's own executable,
// and nothing else, for each request that comes, and ends when the socket closes.
class Trampoline {
public:
    // `allowedExecutable` is the one program it starts; the trampoline's own main passes the installer
    // lying beside it.
    explicit Trampoline(std::string allowedExecutable);

    // Sends the ready byte on `controlOut`, then serves requests read from `controlIn` until that
    // socket ends. Answers the process's exit status.
    int run(int controlIn, int controlOut) const;

    // 0 when `program` is the allowed executable (both resolved) and only its owner may change it,
    // with the resolved path in `resolved`; otherwise EACCES or the error number of the resolution.
    int check(const std::string& program, std::string& resolved) const;

private:
    std::string allowedExecutable_;
};

} // namespace platform::auth
