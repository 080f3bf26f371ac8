#include "platform/auth/Trampoline.h"
#include "platform/auth/Authorization.h"
#include "platform/auth/AuthorizationBackend.h"
#include "platform/auth/TrampolineBackend.h"
#include "platform/auth/TrampolineGrant.h"
#include "platform/auth/TrampolineProtocol.h"
#include "support/ReadWithin.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform::auth;
using testsupport::TempDir;

namespace {

// What a started command writes until it ends, after `input` and the end of its standard input.
std::string converse(int descriptor, const std::string& input = "") {
    if (!input.empty()) {
        EXPECT_EQ(::send(descriptor, input.data(), input.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(input.size()));
    }
    ::shutdown(descriptor, SHUT_WR);
    std::string output = testsupport::readToEndWithin(descriptor, 30).value_or("<no end of stream>");
    ::close(descriptor);
    return output;
}

size_t openDescriptorCount() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// A trampoline served on a thread of this process, allowed to start a fixture script that echoes its
// arguments and then its input; the test holds the installer's end of the control socket.
class TrampolineServing : public ::testing::Test {
protected:
    void SetUp() override {
        allowed =
            folder.write("Contents/MacOS/Vorn II Installer",
                         "#!/bin/sh\nprintf '%s\\n' \"$@\"\nwhile read -r l; do echo \"echo:$l\"; done\n");
        ::chmod(allowed.c_str(), 0755);
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control), 0);
        server = std::thread([this] { result = Trampoline(allowed).run(control[1], control[1]); });
        ASSERT_TRUE(TrampolineProtocol::awaitReady(control[0]));
    }

    void TearDown() override {
        ::close(control[0]);
        server.join();
        ::close(control[1]);
        EXPECT_EQ(result, 0) << "the trampoline ends normally when its control socket closes";
    }

    // The start's error number, and the command's pipe in `descriptor` on success.
    int start(const std::vector<std::string>& command, int& descriptor) {
        int pair[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        int error = TrampolineProtocol::sendRequest(control[0], command, pair[1]);
        ::close(pair[1]);
        if (error == 0)
            error = TrampolineProtocol::receiveReply(control[0]);
        if (error == 0)
            descriptor = pair[0];
        else
            ::close(pair[0]);
        return error;
    }

    TempDir folder;
    std::string allowed;
    int control[2] = {-1, -1};
    std::thread server;
    int result = -1;
};

TEST_F(TrampolineServing, StartsTheAllowedExecutableOnTheSocketWithoutAShell) {
    int descriptor = -1;
    ASSERT_EQ(start({allowed, "-helper", "a b", "$HOME"}, descriptor), 0);
    EXPECT_EQ(converse(descriptor, "first\nsecond\n"), "-helper\na b\n$HOME\necho:first\necho:second\n");
    // Requests keep being served on the one socket.
    ASSERT_EQ(start({allowed, "second"}, descriptor), 0);
    EXPECT_EQ(converse(descriptor, "again\n"), "second\necho:again\n");
}

TEST_F(TrampolineServing, ResolvesLinksBeforeComparing) {
    std::string link = folder / "link to installer";
    ASSERT_EQ(::symlink(allowed.c_str(), link.c_str()), 0);
    int descriptor = -1;
    ASSERT_EQ(start({link, "linked"}, descriptor), 0);
    EXPECT_EQ(converse(descriptor), "linked\n");
}

TEST_F(TrampolineServing, RefusesEveryOtherProgramAndGoesOnServing) {
    std::string sameName = folder.write("elsewhere/Vorn II Installer", "#!/bin/sh\necho impostor\n");
    ::chmod(sameName.c_str(), 0755);
    std::string linkToShell = folder / "sh";
    ASSERT_EQ(::symlink("/bin/sh", linkToShell.c_str()), 0);
    for (const std::string& program : {std::string("/bin/sh"), sameName, linkToShell, folder / "missing",
                                       std::string("Vorn II Installer")}) {
        int descriptor = -1;
        EXPECT_NE(start({program, "-c", "echo run"}, descriptor), 0) << program;
    }
    int descriptor = -1;
    ASSERT_EQ(start({allowed, "still"}, descriptor), 0);
    EXPECT_EQ(converse(descriptor), "still\n");
}

TEST_F(TrampolineServing, RefusesAnExecutableOthersMayRewrite) {
    ::chmod(allowed.c_str(), 0775);
    int descriptor = -1;
    EXPECT_EQ(start({allowed}, descriptor), EACCES);
    ::chmod(allowed.c_str(), 0757);
    EXPECT_EQ(start({allowed}, descriptor), EACCES);
}

TEST_F(TrampolineServing, MalformedRequestsAreRefusedWithoutLeakingDescriptors) {
    auto sendRaw = [this](const std::string& payload, std::vector<int> descriptors) {
        iovec part{const_cast<char*>(payload.data()), payload.size()};
        alignas(cmsghdr) char space[CMSG_SPACE(4 * sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        if (!descriptors.empty()) {
            message.msg_control = space;
            message.msg_controllen = CMSG_SPACE(descriptors.size() * sizeof(int));
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(descriptors.size() * sizeof(int));
            std::memcpy(CMSG_DATA(header), descriptors.data(), descriptors.size() * sizeof(int));
        }
        ASSERT_EQ(::sendmsg(control[0], &message, MSG_NOSIGNAL), static_cast<ssize_t>(payload.size()));
    };
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    size_t before = openDescriptorCount();
    std::string request = allowed + std::string(1, '\0');
    struct Case {
        const char* what;
        std::string payload;
        std::vector<int> descriptors;
    } cases[] = {
        {"no descriptor", request, {}},
        {"two descriptors", request, {pair[1], pair[1]}},
        {"element not terminated", allowed, {pair[1]}},
        {"empty program", std::string(1, '\0'), {pair[1]}},
        {"too long", std::string(TrampolineProtocol::MAX_REQUEST + 10, 'x') + '\0', {pair[1]}},
    };
    for (const Case& each : cases) {
        sendRaw(each.payload, each.descriptors);
        EXPECT_EQ(TrampolineProtocol::receiveReply(control[0]), EINVAL) << each.what;
        EXPECT_EQ(openDescriptorCount(), before) << each.what;
    }
    ::close(pair[0]);
    ::close(pair[1]);
    int descriptor = -1;
    ASSERT_EQ(start({allowed, "whole"}, descriptor), 0);
    EXPECT_EQ(converse(descriptor), "whole\n");
}

// The built trampoline, started by a stand-in for pkexec, allowed to start the built installer.
class TrampolineProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(trampoline.c_str(), X_OK), 0) << trampoline << " is built with the installer";
        ASSERT_EQ(::access(installer.c_str(), X_OK), 0) << installer;
    }
    void TearDown() override {
        if (authorization)
            AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        AuthorizationBackend::setCurrent(nullptr);
    }

    // A program in pkexec's place running `body` (a shell script; "$@" is the trampoline).
    std::string standIn(const std::string& body) {
        std::string path = folder.write("pkexec-" + std::to_string(++standIns), "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    OSStatus authorizeWith(const std::string& pkexec) {
        AuthorizationBackend::setCurrent(std::make_shared<TrampolineBackend>(pkexec, trampoline));
        EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
        AuthorizationItem right{kAuthorizationRightInstallAdmin, 0, nullptr, 0};
        AuthorizationRights rights{1, &right};
        return AuthorizationCopyRights(authorization, &rights, nullptr, 0x13, nullptr);
    }

    // The descriptor of the started command's pipe, or -1 with the status in `status`.
    int start(const std::string& program, OSStatus& status) {
        std::FILE* pipe = nullptr;
        char helper[] = "-helper";
        char* arguments[] = {helper, nullptr};
        status = AuthorizationExecuteWithPrivileges(authorization, program.c_str(), 0, arguments, &pipe);
        if (status != 0)
            return -1;
        int descriptor = ::dup(::fileno(pipe));
        std::fclose(pipe);
        return descriptor;
    }

    pid_t trampolinePid() { return std::stoi(testsupport::readFile(folder / "pid")); }

    TempDir folder;
    int standIns = 0;
    std::string installer = VORN_BUNDLE_EXECUTABLE;
    std::string trampoline = std::filesystem::path(installer).parent_path() / "authtrampoline";
    AuthorizationRef authorization = nullptr;
};

TEST_F(TrampolineProgram, RefusalsOfPkexecAndEarlyEndsAreNoRight) {
    struct Case {
        const char* what;
        std::string body;
        OSStatus expected;
    } cases[] = {
        {"not authorized", "exit 127", errAuthorizationDenied},
        {"dialog dismissed", "exit 126", errAuthorizationCanceled},
        {"ended without starting it", "exit 0", errAuthorizationDenied},
        {"trampoline ended before ready", "exec /bin/true", errAuthorizationDenied},
        {"killed", "kill -9 $$", errAuthorizationDenied},
        {"something other than ready", "printf X; exec cat", errAuthorizationDenied},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(authorizeWith(standIn(each.body)), each.expected) << each.what;
        OSStatus status = 0;
        EXPECT_EQ(start(installer, status), -1) << each.what;
        EXPECT_EQ(status, errAuthorizationDenied) << each.what;
        AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        authorization = nullptr;
    }
}

TEST_F(TrampolineProgram, TwoStartsOnOneAuthorization) {
    ASSERT_EQ(authorizeWith(standIn("exec \"$@\"")), 0);
    for (int round = 0; round < 2; ++round) {
        OSStatus status = -1;
        int descriptor = start(installer, status);
        ASSERT_EQ(status, 0) << round;
        // The installer's helper reads its task list first; an empty input ends it, and so the pipe.
        EXPECT_NE(converse(descriptor), "<no end of stream>") << round;
    }
    // A program other than the installer is refused, and the trampoline serves on.
    OSStatus status = 0;
    EXPECT_EQ(start("/bin/sh", status), -1);
    EXPECT_EQ(status, errAuthorizationToolExecuteFailure);
    int descriptor = start(installer, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(converse(descriptor), "<no end of stream>");
}

TEST_F(TrampolineProgram, TrampolineThatDiesBetweenStartsFailsTheNextStart) {
    ASSERT_EQ(authorizeWith(standIn("echo $$ > '" + folder.path() + "/pid'; exec \"$@\"")), 0);
    OSStatus status = -1;
    int descriptor = start(installer, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(converse(descriptor), "<no end of stream>");
    ASSERT_EQ(::kill(trampolinePid(), SIGKILL), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(start(installer, status), -1);
        EXPECT_EQ(status, errAuthorizationToolExecuteFailure);
    }
}

TEST_F(TrampolineProgram, TrampolineEndsWhenItsControlSocketCloses) {
    ASSERT_EQ(authorizeWith(standIn("echo $$ > '" + folder.path() + "/pid'; exec \"$@\"")), 0);
    pid_t pid = trampolinePid();
    ASSERT_EQ(::kill(pid, 0), 0);
    // Freeing the authorization closes the socket and reaps the trampoline, which must have ended.
    AuthorizationFree(authorization, kAuthorizationFlagDefaults);
    authorization = nullptr;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
