#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The part of Authorization Services the installer uses, under the platform's own names, so that the
// code above it reads as it would on a Mac. How the right is obtained and how a command is started
// with it is up to the back end (see AuthorizationBackend).
namespace platform::auth {

using OSStatus = std::int32_t;
using AuthorizationFlags = std::uint32_t;

constexpr OSStatus errAuthorizationSuccess = 0;
constexpr OSStatus errAuthorizationInvalidSet = -60001;
constexpr OSStatus errAuthorizationInvalidRef = -60002;
constexpr OSStatus errAuthorizationInvalidPointer = -60004;
constexpr OSStatus errAuthorizationDenied = -60005;
constexpr OSStatus errAuthorizationCanceled = -60006;
constexpr OSStatus errAuthorizationInteractionNotAllowed = -60007;
constexpr OSStatus errAuthorizationInternal = -60008;
constexpr OSStatus errAuthorizationInvalidFlags = -60011;
constexpr OSStatus errAuthorizationToolExecuteFailure = -60031;

constexpr AuthorizationFlags kAuthorizationFlagDefaults = 0;
constexpr AuthorizationFlags kAuthorizationFlagInteractionAllowed = 0x1;
constexpr AuthorizationFlags kAuthorizationFlagExtendRights = 0x2;
constexpr AuthorizationFlags kAuthorizationFlagPartialRights = 0x4;
constexpr AuthorizationFlags kAuthorizationFlagDestroyRights = 0x8;
constexpr AuthorizationFlags kAuthorizationFlagPreAuthorize = 0x10;

// The one right the stand-in knows: administering the machine to install software.
constexpr const char* kAuthorizationRightInstallAdmin = "system.install.admin.user";

struct AuthorizationItem {
    const char* name;
    std::size_t valueLength;
    void* value;
    std::uint32_t flags;
};

struct AuthorizationItemSet {
    std::uint32_t count;
    AuthorizationItem* items;
};

using AuthorizationRights = AuthorizationItemSet;
using AuthorizationEnvironment = AuthorizationItemSet;

struct AuthorizationOpaqueRef;
using AuthorizationRef = AuthorizationOpaqueRef*;

// A new authorization that holds no right yet, taking the back end current at this moment. Rights
// given with kAuthorizationFlagExtendRights are obtained at once, as by AuthorizationCopyRights.
OSStatus AuthorizationCreate(const AuthorizationRights* rights, const AuthorizationEnvironment* environment,
                             AuthorizationFlags flags, AuthorizationRef* authorization);

// Obtains the rights for the authorization; asking the user needs kAuthorizationFlagInteractionAllowed
// and kAuthorizationFlagExtendRights. Once granted, later calls answer success without asking.
// `authorizedRights`, when given, is set to null: nobody here reads the granted set back.
OSStatus AuthorizationCopyRights(AuthorizationRef authorization, const AuthorizationRights* rights,
                                 const AuthorizationEnvironment* environment, AuthorizationFlags flags,
                                 AuthorizationRights** authorizedRights);

// Why the last AuthorizationCopyRights of the authorization that answered
// errAuthorizationInteractionNotAllowed could ask nobody, in the words of the system's own tool where
// it gave any; empty after any other answer. The stand-in's own addition: Linux may have no way at all
// of asking (no polkit authority, no agent), and the person at the screen deserves to know why.
std::string AuthorizationWhyNotAsked(AuthorizationRef authorization);

// Starts `pathToTool` (absolute, no shell, no search) with the null-terminated `arguments` and the
// granted right. The command's standard input and output are both one end of a socket pair; the
// other end is handed back in `communicationsPipe` (opened for reading and writing), or closed when
// no place is given.
OSStatus AuthorizationExecuteWithPrivileges(AuthorizationRef authorization, const char* pathToTool,
                                            AuthorizationFlags options, char* const* arguments,
                                            std::FILE** communicationsPipe);

// Releases the authorization; a privileged helper it holds ends.
OSStatus AuthorizationFree(AuthorizationRef authorization, AuthorizationFlags flags);

} // namespace platform::auth
