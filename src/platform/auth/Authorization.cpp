#include "platform/auth/Authorization.h"

#include "platform/auth/CurrentBackend.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::auth {

struct AuthorizationOpaqueRef {
    std::shared_ptr<AuthorizationBackend> backend;
    // Serialises asking and starting, so that two threads never talk to one helper at once.
    std::mutex lock;
    std::unique_ptr<AuthorizationGrant> grant;
    std::string whyNotAsked; // of the last attempt that could ask nobody
};

namespace {

// The stand-in grants only the one right it knows.
OSStatus checkRights(const AuthorizationRights* rights) {
    if (!rights || rights->count == 0 || !rights->items)
        return errAuthorizationInvalidSet;
    for (std::uint32_t i = 0; i < rights->count; ++i) {
        const char* name = rights->items[i].name;
        if (!name || std::strcmp(name, kAuthorizationRightInstallAdmin) != 0)
            return errAuthorizationDenied;
    }
    return errAuthorizationSuccess;
}

} // namespace

OSStatus AuthorizationCreate(const AuthorizationRights* rights, const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags, AuthorizationRef* authorization) {
    if (!authorization)
        return errAuthorizationInvalidPointer;
    auto created = new AuthorizationOpaqueRef;
    created->backend = CurrentBackend::get();
    if (rights && rights->count > 0 && (flags & kAuthorizationFlagExtendRights)) {
        OSStatus status = AuthorizationCopyRights(created, rights, environment, flags, nullptr);
        if (status != errAuthorizationSuccess) {
            delete created;
            return status;
        }
    }
    *authorization = created;
    return errAuthorizationSuccess;
}

OSStatus AuthorizationCopyRights(AuthorizationRef authorization, const AuthorizationRights* rights,
                                 const AuthorizationEnvironment*, AuthorizationFlags flags,
                                 AuthorizationRights** authorizedRights) {
    if (authorizedRights)
        *authorizedRights = nullptr;
    if (!authorization)
        return errAuthorizationInvalidRef;
    if (OSStatus status = checkRights(rights); status != errAuthorizationSuccess)
        return status;
    std::lock_guard guard(authorization->lock);
    if (authorization->grant)
        return errAuthorizationSuccess;
    if (!(flags & kAuthorizationFlagExtendRights))
        return errAuthorizationDenied;
    bool interactionAllowed = (flags & kAuthorizationFlagInteractionAllowed) != 0;
    authorization->whyNotAsked.clear();
    OSStatus status =
        authorization->backend->acquire(interactionAllowed, authorization->grant, authorization->whyNotAsked);
    if (status != errAuthorizationInteractionNotAllowed)
        authorization->whyNotAsked.clear();
    return status;
}

std::string AuthorizationWhyNotAsked(AuthorizationRef authorization) {
    if (!authorization)
        return {};
    std::lock_guard guard(authorization->lock);
    return authorization->whyNotAsked;
}

OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char* pathToTool,
                                            AuthorizationFlags options, char* const* arguments,
                                            std::FILE** communicationsPipe) {
    if (!authorization)
        return errAuthorizationInvalidRef;
    if (!pathToTool)
        return errAuthorizationInvalidPointer;
    if (options != kAuthorizationFlagDefaults)
        return errAuthorizationInvalidFlags;
    std::vector<std::string> command{pathToTool};
    for (char* const* argument = arguments; argument && *argument; ++argument)
        command.emplace_back(*argument);

    std::lock_guard guard(authorization->lock);
    if (!authorization->grant)
        return errAuthorizationDenied;
    int descriptor = -1;
    if (authorization->grant->start(command, descriptor) != 0)
        return errAuthorizationToolExecuteFailure;
    if (!communicationsPipe) {
        ::close(descriptor);
        return errAuthorizationSuccess;
    }
    std::FILE* pipe = ::fdopen(descriptor, "r+");
    if (!pipe) {
        ::close(descriptor);
        return errAuthorizationInternal;
    }
    *communicationsPipe = pipe;
    return errAuthorizationSuccess;
}

OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags) {
    if (!authorization)
        return errAuthorizationInvalidRef;
    delete authorization;
    return errAuthorizationSuccess;
}

} // namespace platform::auth
