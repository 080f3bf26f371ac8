#include "install/utils/PrivilegedExec.h"

#include "platform/auth/Authorization.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>

namespace install::utils {

namespace auth = platform::auth;

namespace {

// Written only while `authorized` is false; `authorized` is set after it, so a reader that sees the
// flag sees the reference.
std::atomic<bool> authorized{false};
auth::AuthorizationRef authorization = nullptr;
// Of the last attempt; only the interface thread asks.
std::optional<std::string> notAsked;

constexpr auth::AuthorizationFlags askFlags = auth::kAuthorizationFlagInteractionAllowed |
                                              auth::kAuthorizationFlagExtendRights |
                                              auth::kAuthorizationFlagPreAuthorize;

// The command as C strings followed by a null entry, released with the object.
class ArgumentList {
public:
    explicit ArgumentList(const std::vector<std::string>& command) {
        strings_.reserve(command.size());
        pointers_.reserve(command.size() + 1);
        for (const std::string& element : command) {
            auto copy = std::make_unique<char[]>(element.size() + 1);
            std::memcpy(copy.get(), element.c_str(), element.size() + 1);
            pointers_.push_back(copy.get());
            strings_.push_back(std::move(copy));
        }
        pointers_.push_back(nullptr);
    }
    char* const* data() const { return pointers_.data(); }

private:
    std::vector<std::unique_ptr<char[]>> strings_;
    std::vector<char*> pointers_;
};

} // namespace

bool PrivilegedExec::authenticate() {
    return authenticateImpl();
}

std::optional<std::string> PrivilegedExec::whyNotAsked() {
    return notAsked;
}

bool PrivilegedExec::authenticateImpl() {
    notAsked.reset();
    if (authorized.load(std::memory_order_acquire))
        return true;
    if (authorization) {
        // The reference of an earlier refused attempt.
        auth::AuthorizationFree(authorization, auth::kAuthorizationFlagDefaults);
        authorization = nullptr;
    }
    if (auth::AuthorizationCreate(nullptr, nullptr, auth::kAuthorizationFlagDefaults, &authorization) != 0) {
        authorization = nullptr;
        return false;
    }
    auth::AuthorizationItem right{auth::kAuthorizationRightInstallAdmin, 0, nullptr, 0};
    auth::AuthorizationRights rights{1, &right};
    auth::OSStatus status = auth::AuthorizationCopyRights(authorization, &rights, nullptr, askFlags, nullptr);
    if (status == auth::errAuthorizationInteractionNotAllowed)
        notAsked = auth::AuthorizationWhyNotAsked(authorization);
    if (status != auth::errAuthorizationSuccess)
        return false;
    authorized.store(true, std::memory_order_release);
    return true;
}

bool PrivilegedExec::execImpl(const std::vector<std::string>& command, std::array<int, 2>& descriptors) {
    if (!authorized.load(std::memory_order_acquire) && !authenticateImpl())
        return false;
    if (command.empty())
        return false;
    std::unique_ptr<ArgumentList> arguments;
    try {
        arguments = std::make_unique<ArgumentList>(command);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::FILE* pipe = nullptr;
    if (auth::AuthorizationExecuteWithPrivileges(authorization, arguments->data()[0],
                                                 auth::kAuthorizationFlagDefaults, arguments->data() + 1,
                                                 &pipe) != 0)
        return false;
    // The streams own the descriptor; the FILE around it is not used, so it goes now, leaving a copy.
    int descriptor = ::fcntl(::fileno(pipe), F_DUPFD_CLOEXEC, 0);
    std::fclose(pipe);
    if (descriptor < 0)
        return false;
    descriptors = {descriptor, descriptor};
    return true;
}

std::unique_ptr<AuthProcess> PrivilegedExec::exec(const std::vector<std::string>& command) {
    std::array<int, 2> descriptors{-1, -1};
    if (!execImpl(command, descriptors))
        return nullptr;
    return std::make_unique<AuthProcess>(command.front(), descriptors[0], descriptors[1]);
}

} // namespace install::utils
