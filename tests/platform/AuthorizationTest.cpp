#include "platform/auth/CurrentBackend.h"
#include "platform/auth/Authorization.h"
#include "platform/auth/AuthorizationBackend.h"
#include "platform/auth/RootBackend.h"
#include "platform/auth/TrampolineBackend.h"
#include "support/AsNobody.h"
#include "support/ReadWithin.h"
#include "support/ScriptedAuthorizationBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform::auth;

namespace {

AuthorizationItem adminRight{kAuthorizationRightInstallAdmin, 0, nullptr, 0};
AuthorizationRights adminRights{1, &adminRight};
constexpr AuthorizationFlags askFlags =
    kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights | kAuthorizationFlagPreAuthorize;

class AuthorizationTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (authorization)
            AuthorizationFree(authorization, kAuthorizationFlagDefaults);
        CurrentBackend::set(nullptr);
    }

    // A fresh authorization over the given back end, holding the right.
    void grantWith(std::shared_ptr<AuthorizationBackend> backend) {
        CurrentBackend::set(std::move(backend));
        ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
        ASSERT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr), 0);
    }

    // Starts the command and answers the descriptor of its pipe, or -1.
    int start(const std::vector<std::string>& command, OSStatus* status = nullptr) {
        std::vector<char*> arguments;
        for (size_t i = 1; i < command.size(); ++i)
            arguments.push_back(const_cast<char*>(command[i].c_str()));
        arguments.push_back(nullptr);
        std::FILE* pipe = nullptr;
        OSStatus result = AuthorizationExecuteWithPrivileges(
            authorization, command.front().c_str(), kAuthorizationFlagDefaults, arguments.data(), &pipe);
        if (status)
            *status = result;
        if (result != 0)
            return -1;
        pipes.push_back(pipe);
        return ::fileno(pipe);
    }

    // What a command writes until it ends, given `input` and then the end of its standard input.
    std::string converse(const std::vector<std::string>& command, const std::string& input = "") {
        int descriptor = start(command);
        EXPECT_GE(descriptor, 0);
        if (descriptor < 0)
            return "";
        if (!input.empty()) {
            EXPECT_EQ(::send(descriptor, input.data(), input.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(input.size()));
        }
        ::shutdown(descriptor, SHUT_WR);
        return testsupport::readToEndWithin(descriptor, 30).value_or("<no end of stream>");
    }

    ~AuthorizationTest() override {
        for (std::FILE* pipe : pipes)
            std::fclose(pipe);
    }

    AuthorizationRef authorization = nullptr;
    std::vector<std::FILE*> pipes;
};

TEST_F(AuthorizationTest, RootProcessIsGrantedAtOnceByDefault) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    EXPECT_NE(dynamic_cast<RootBackend*>(CurrentBackend::get().get()), nullptr);
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr), 0);
    EXPECT_EQ(converse({"/usr/bin/id", "-u"}), "0\n");
}

TEST_F(AuthorizationTest, OrdinaryUserAsksThroughTheTrampolineBesideTheProgram) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root to drop to nobody";
    std::string errors;
    EXPECT_TRUE(testsupport::asNobody(
        [] {
            // Only looked at: asking would start the real pkexec.
            auto backend = CurrentBackend::get();
            return dynamic_cast<TrampolineBackend*>(backend.get()) != nullptr;
        },
        &errors))
        << errors;
    char own[4096];
    ssize_t length = ::readlink("/proc/self/exe", own, sizeof own - 1);
    ASSERT_GT(length, 0);
    std::string self(own, static_cast<size_t>(length));
    EXPECT_EQ(TrampolineBackend::besideSelf(), self.substr(0, self.rfind('/')) + "/authtrampoline");
}

TEST_F(AuthorizationTest, CommandReadsAndWritesTheOneSocket) {
    grantWith(std::make_shared<RootBackend>());
    EXPECT_EQ(converse({"/bin/sh", "-c", "read line; echo \"got:$line\"; cat"}, "hello\nrest\n"),
              "got:hello\nrest\n");
}

TEST_F(AuthorizationTest, ArgumentsReachTheCommandWithoutAShell) {
    grantWith(std::make_shared<RootBackend>());
    EXPECT_EQ(converse({"/usr/bin/printf", "%s|", "$HOME; echo no", "a b", "*", ""}),
              "$HOME; echo no|a b|*||");
}

TEST_F(AuthorizationTest, CommandHoldsNoDescriptorOfOursAndDefaultSignals) {
    grantWith(std::make_shared<RootBackend>());
    // An inheritable descriptor of ours must not reach the command, nor our end of its pipe (or the end
    // of the stream would never come), nor our ignored SIGPIPE.
    int leaked = ::fcntl(::open("/dev/null", O_RDONLY), F_DUPFD, 100);
    ASSERT_GE(leaked, 100);
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    int descriptor =
        start({"/bin/sh", "-c",
               "read fds; for f in 0 1 2 $fds; do test -e /proc/$$/fd/$f && echo \"open $f\"; done; "
               "grep SigIgn /proc/$$/status | tr -d '\\t'"});
    std::signal(SIGPIPE, previous);
    ASSERT_GE(descriptor, 0);
    std::string numbers = std::to_string(leaked) + " " + std::to_string(descriptor) + "\n";
    ASSERT_EQ(::send(descriptor, numbers.data(), numbers.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(numbers.size()));
    std::optional<std::string> seen = testsupport::readToEndWithin(descriptor, 30);
    ASSERT_TRUE(seen);
    const std::string::size_type ignoredAt = seen->find("SigIgn:");
    ASSERT_NE(ignoredAt, std::string::npos) << *seen;
    EXPECT_EQ(seen->substr(0, ignoredAt), "open 0\nopen 1\nopen 2\n");
    // The C library keeps the signals between 32 and SIGRTMIN for itself: nobody can reset them, and
    // every program it starts sets them anew, so whatever the test runner left there does not count.
    std::uint64_t ignored = std::stoull(seen->substr(ignoredAt + 7), nullptr, 16);
    for (int reserved = 32; reserved < SIGRTMIN; ++reserved)
        ignored &= ~(std::uint64_t(1) << (reserved - 1));
    EXPECT_EQ(ignored, 0u) << *seen;
    ::close(leaked);
}

TEST_F(AuthorizationTest, EndedCommandGivesEndOfStreamAndLeavesNoChildToReap) {
    grantWith(std::make_shared<RootBackend>());
    int descriptor = start({"/bin/true"});
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(testsupport::readToEndWithin(descriptor, 30), std::optional<std::string>(""));
    // Nobody waits for a privileged command, so it must not stay behind as a child of ours.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(AuthorizationTest, CommandThatCannotStartIsToolExecuteFailure) {
    grantWith(std::make_shared<RootBackend>());
    for (const char* program : {"/nonexistent/tool", "sh", "/etc/passwd"}) {
        OSStatus status = 0;
        EXPECT_EQ(start({program}, &status), -1) << program;
        EXPECT_EQ(status, errAuthorizationToolExecuteFailure) << program;
    }
    // A place for the pipe is optional.
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, "/bin/true", 0, nullptr, nullptr), 0);
}

TEST_F(AuthorizationTest, GrantedAuthorizationIsNotAskedAgain) {
    auto backend = std::make_shared<testsupport::ScriptedAuthorizationBackend>(std::vector<OSStatus>{0});
    grantWith(backend);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr), 0);
    EXPECT_EQ(converse({"/bin/echo", "one"}), "one\n");
    EXPECT_EQ(converse({"/bin/echo", "two"}), "two\n");
    EXPECT_EQ(backend->requests(), 1);
    EXPECT_TRUE(backend->lastInteractionAllowed());
}

TEST_F(AuthorizationTest, RefusedRequestLeavesNoRightAndAsksAgainNextTime) {
    auto backend = std::make_shared<testsupport::ScriptedAuthorizationBackend>(
        std::vector<OSStatus>{errAuthorizationCanceled, errAuthorizationDenied, 0});
    CurrentBackend::set(backend);
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr),
              errAuthorizationCanceled);
    OSStatus status = 0;
    EXPECT_EQ(start({"/bin/true"}, &status), -1);
    EXPECT_EQ(status, errAuthorizationDenied);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr),
              errAuthorizationDenied);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, askFlags, nullptr), 0);
    EXPECT_EQ(backend->requests(), 3);
}

TEST_F(AuthorizationTest, RequestsThatAskNoOneOrForAnotherRight) {
    AuthorizationItem otherRight{"system.privilege.admin", 0, nullptr, 0};
    AuthorizationRights other{1, &otherRight};
    AuthorizationRights empty{0, nullptr};
    struct Case {
        const char* what;
        const AuthorizationRights* rights;
        AuthorizationFlags flags;
        OSStatus expected;
        int requests;
        bool interaction;
    } cases[] = {
        {"checking only", &adminRights, kAuthorizationFlagDefaults, errAuthorizationDenied, 0, false},
        {"another right", &other, askFlags, errAuthorizationDenied, 0, false},
        {"no right", &empty, askFlags, errAuthorizationInvalidSet, 0, false},
        {"no set", nullptr, askFlags, errAuthorizationInvalidSet, 0, false},
        {"no interaction", &adminRights, kAuthorizationFlagExtendRights, 0, 1, false},
    };
    for (const Case& each : cases) {
        auto backend = std::make_shared<testsupport::ScriptedAuthorizationBackend>(std::vector<OSStatus>{0});
        CurrentBackend::set(backend);
        AuthorizationRef fresh = nullptr;
        ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &fresh), 0);
        EXPECT_EQ(AuthorizationCopyRights(fresh, each.rights, nullptr, each.flags, nullptr), each.expected)
            << each.what;
        EXPECT_EQ(backend->requests(), each.requests) << each.what;
        EXPECT_EQ(backend->lastInteractionAllowed(), each.interaction) << each.what;
        AuthorizationFree(fresh, kAuthorizationFlagDefaults);
    }
}

TEST_F(AuthorizationTest, CreateWithRightsObtainsThemAtOnce) {
    auto backend = std::make_shared<testsupport::ScriptedAuthorizationBackend>(
        std::vector<OSStatus>{errAuthorizationCanceled, 0});
    CurrentBackend::set(backend);
    AuthorizationRef refused = nullptr;
    EXPECT_EQ(AuthorizationCreate(&adminRights, nullptr, askFlags, &refused), errAuthorizationCanceled);
    EXPECT_EQ(refused, nullptr);
    ASSERT_EQ(AuthorizationCreate(&adminRights, nullptr, askFlags, &authorization), 0);
    EXPECT_EQ(converse({"/bin/echo", "granted"}), "granted\n");
    EXPECT_EQ(backend->requests(), 2);
}

TEST_F(AuthorizationTest, InvalidReferencesPointersAndFlags) {
    grantWith(std::make_shared<RootBackend>());
    std::FILE* pipe = nullptr;
    EXPECT_EQ(AuthorizationCreate(nullptr, nullptr, 0, nullptr), errAuthorizationInvalidPointer);
    EXPECT_EQ(AuthorizationCopyRights(nullptr, &adminRights, nullptr, askFlags, nullptr),
              errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(nullptr, "/bin/true", 0, nullptr, &pipe),
              errAuthorizationInvalidRef);
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, nullptr, 0, nullptr, &pipe),
              errAuthorizationInvalidPointer);
    EXPECT_EQ(AuthorizationExecuteWithPrivileges(authorization, "/bin/true", 1, nullptr, &pipe),
              errAuthorizationInvalidFlags);
    EXPECT_EQ(pipe, nullptr);
    EXPECT_EQ(AuthorizationFree(nullptr, 0), errAuthorizationInvalidRef);
}

TEST_F(AuthorizationTest, TrampolineCannotAskWithoutInteraction) {
    // Were the program in pkexec's place started at all, its end would be a refusal instead.
    CurrentBackend::set(std::make_shared<TrampolineBackend>("/bin/false", "/nonexistent"));
    ASSERT_EQ(AuthorizationCreate(nullptr, nullptr, kAuthorizationFlagDefaults, &authorization), 0);
    EXPECT_EQ(AuthorizationCopyRights(authorization, &adminRights, nullptr, kAuthorizationFlagExtendRights,
                                      nullptr),
              errAuthorizationInteractionNotAllowed);
}

} // namespace
