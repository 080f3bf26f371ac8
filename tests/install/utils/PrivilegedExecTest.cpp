#include "install/utils/PrivilegedExec.h"
#include "install/utils/IoError.h"
#include "platform/auth/CurrentBackend.h"
#include "platform/auth/AuthorizationBackend.h"
#include "platform/auth/TrampolineBackend.h"
#include "support/ScriptedAuthorizationBackend.h"
#include "support/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using install::utils::AuthProcess;
using install::utils::PrivilegedExec;
using namespace platform::auth;
using testsupport::ScriptedAuthorizationBackend;

namespace {

// The authorization is process-wide and never reset, so every case runs in a fresh child of the
// test process (which itself never authorizes); the child's failures are reported on its own output.
void runAlone(void (*scenario)()) {
    // A death-test child reports nothing itself: its failures are collected and written to its error
    // output, which the parent shows.
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter collect(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        // Called in an inner block so that the collecting reporter is gone, and the usual one back
        // in place, before the results are read. An ASSERT that fails only returns from the
        // scenario; its failure is still collected and counted.
        scenario();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            ++failures;
            std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
        }
    }
    // _Exit need not flush stdio buffers and runs no exit handlers or static destructors, so the
    // messages are flushed by hand first.
    std::fflush(stderr);
    std::_Exit(failures == 0 ? 0 : 1);
}

// Any collected failure makes the child exit with 1, which fails this expectation. The empty
// pattern accepts whatever the child wrote to its error output.
#define IN_FRESH_PROCESS(scenario) EXPECT_EXIT(runAlone(scenario), ::testing::ExitedWithCode(0), "")

// Call this before the scenario's first use of PrivilegedExec. The answers are used up one per
// request, in order, and the returned pointer lets the scenario count the requests.
std::shared_ptr<ScriptedAuthorizationBackend> answering(std::vector<OSStatus> answers) {
    auto backend = std::make_shared<ScriptedAuthorizationBackend>(std::move(answers));
    CurrentBackend::set(backend);
    return backend;
}

// Everything the command writes until it ends, after being given `input`.
std::string converse(AuthProcess& process, const std::string& input) {
    // All input is written before anything is read, and the output stream is left open. The
    // command must therefore end by itself: one that waits for the end of its input, such as a
    // bare cat, would keep the loop from finishing.
    auto& output = process.getOutputStream();
    output.write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    auto& in = process.getInputStream();
    std::string text;
    std::uint8_t buffer[256];
    for (size_t n; (n = in.read(buffer, sizeof buffer)) > 0;)
        text.append(reinterpret_cast<char*>(buffer), n);
    return text;
}

// The refusal stands second in the script as a trap: if the second call asked, it would return
// false and the count would be 2.
void secondAuthenticateAfterSuccessAsksNothing() {
    auto backend = answering({errAuthorizationSuccess, errAuthorizationDenied});
    EXPECT_TRUE(PrivilegedExec::authenticate());
    EXPECT_TRUE(PrivilegedExec::authenticate());
    EXPECT_EQ(backend->requests(), 1);
    EXPECT_TRUE(backend->lastInteractionAllowed());
}

TEST(PrivilegedExecTest, SecondAuthenticateAfterSuccessAsksNothing) {
    IN_FRESH_PROCESS(secondAuthenticateAfterSuccessAsksNothing);
}

// Only a success is remembered. The first three calls use up one answer each, and the fourth is
// served from the remembered success, which leaves the count at 3.
void refusedOrCancelledDialogAsksAgainNextTime() {
    auto backend = answering({errAuthorizationCanceled, errAuthorizationDenied, errAuthorizationSuccess});
    EXPECT_FALSE(PrivilegedExec::authenticate());
    EXPECT_FALSE(PrivilegedExec::authenticate());
    EXPECT_TRUE(PrivilegedExec::authenticate());
    EXPECT_TRUE(PrivilegedExec::authenticate());
    EXPECT_EQ(backend->requests(), 3);
}

TEST(PrivilegedExecTest, RefusedOrCancelledDialogAsksAgainNextTime) {
    IN_FRESH_PROCESS(refusedOrCancelledDialogAsksAgainNextTime);
}

// The first exec meets the refusal and gives null; the second asks afresh, is granted, and starts
// its command, so the count goes from 1 to 2.
void execNeverAuthorizedAsksFirstAndRefusalGivesNone() {
    auto backend = answering({errAuthorizationDenied, errAuthorizationSuccess});
    EXPECT_EQ(PrivilegedExec::exec({"/bin/cat"}), nullptr);
    EXPECT_EQ(backend->requests(), 1);
    std::unique_ptr<AuthProcess> process = PrivilegedExec::exec({"/bin/echo", "asked again"});
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(backend->requests(), 2);
    EXPECT_EQ(converse(*process, ""), "asked again\n");
}

TEST(PrivilegedExecTest, ExecNeverAuthorizedAsksFirstAndRefusalGivesNone) {
    IN_FRESH_PROCESS(execNeverAuthorizedAsksFirstAndRefusalGivesNone);
}

void commandTalksOverOnePipeUntilItEnds() {
    answering({errAuthorizationSuccess});
    // The shell reads two lines and then ends, which lets converse return: "list" comes back as
    // "done:list", and "end" as it was sent.
    std::unique_ptr<AuthProcess> process =
        PrivilegedExec::exec({"/bin/sh", "-c", "read task; echo \"done:$task\"; read more; echo \"$more\""});
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->toString(), "/bin/sh");
    EXPECT_EQ(converse(*process, "list\nend\n"), "done:list\nend\n");
    // The command has ended: the end again, never an error and never a wait.
    EXPECT_EQ(process->getInputStream().readByte(), -1);
    EXPECT_EQ(process->getInputStream().readByte(), -1);
}

TEST(PrivilegedExecTest, CommandTalksOverOnePipeUntilItEnds) {
    IN_FRESH_PROCESS(commandTalksOverOnePipeUntilItEnds);
}

void twoStartsShareOneAuthorization() {
    auto backend = answering({errAuthorizationSuccess, errAuthorizationDenied});
    ASSERT_TRUE(PrivilegedExec::authenticate());
    auto first = PrivilegedExec::exec({"/bin/echo", "first"});
    auto second = PrivilegedExec::exec({"/bin/echo", "second"});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Read in the reverse order of starting, which shows that each process has a channel of its
    // own.
    EXPECT_EQ(converse(*second, ""), "second\n");
    EXPECT_EQ(converse(*first, ""), "first\n");
    EXPECT_EQ(backend->requests(), 1);
}

TEST(PrivilegedExecTest, TwoStartsShareOneAuthorization) {
    IN_FRESH_PROCESS(twoStartsShareOneAuthorization);
}

// Four starts are tried and three fail, yet a single request is made in all: a failed start
// neither gives up the authorization nor asks for it again. The scripted refusal would show if one
// did.
void startThatFailsGivesNoneAndKeepsTheRight() {
    auto backend = answering({errAuthorizationSuccess, errAuthorizationDenied});
    EXPECT_EQ(PrivilegedExec::exec({"/nonexistent/helper", "-helper"}), nullptr);
    EXPECT_EQ(PrivilegedExec::exec({}), nullptr);
    // No open descriptor is negative, so any write to the pair would be noticed.
    std::array<int, 2> descriptors{-7, -7};
    EXPECT_FALSE(PrivilegedExec::execImpl({"relative-path"}, descriptors));
    EXPECT_EQ(descriptors, (std::array<int, 2>{-7, -7})) << "a failed start leaves the pair untouched";
    EXPECT_TRUE(PrivilegedExec::execImpl({"/bin/true"}, descriptors));
    // Since both entries name the same descriptor, it is closed once and not twice.
    EXPECT_EQ(descriptors[0], descriptors[1]) << "one descriptor serves both directions";
    ::close(descriptors[0]);
    EXPECT_EQ(backend->requests(), 1);
}

TEST(PrivilegedExecTest, StartThatFailsGivesNoneAndKeepsTheRight) {
    IN_FRESH_PROCESS(startThatFailsGivesNoneAndKeepsTheRight);
}

void asRootTheCommandRunsAsRootWithoutAsking() {
    // The default back end of a process that runs as root.
    std::unique_ptr<AuthProcess> process = PrivilegedExec::exec({"/usr/bin/id", "-u"});
    ASSERT_NE(process, nullptr);
    // `id -u` prints the effective user id, so 0 shows that the command itself runs as root.
    EXPECT_EQ(converse(*process, ""), "0\n");
}

TEST(PrivilegedExecTest, AsRootTheCommandRunsAsRootWithoutAsking) {
    // Decided here and not in the scenario: a skip inside the child would be collected as no
    // failure, and the test would pass without having checked anything.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    IN_FRESH_PROCESS(asRootTheCommandRunsAsRootWithoutAsking);
}

// The way of an ordinary user: pkexec (here a stand-in that asks no one) starts the built trampoline,
// which starts the built installer and refuses anything else.
void throughTheTrampoline() {
    testsupport::TempDir folder;
    // Writes an executable shell script that takes the place of pkexec; its body sees the
    // arguments the back end would hand to pkexec.
    auto standIn = [&](const std::string& name, const std::string& body) {
        std::string path = folder.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    };
    std::string installer = VORN_BUNDLE_EXECUTABLE;
    // The trampoline is expected in the same folder as the installer executable.
    std::string trampoline =
        std::filesystem::path(installer).parent_path() / TrampolineBackend::TRAMPOLINE_NAME;
    ASSERT_EQ(::access(trampoline.c_str(), X_OK), 0) << trampoline;

    // pkexec ends with 126 when its dialog is dismissed. This script does so whatever it is given,
    // so both the plain request and the one made by exec are refused.
    CurrentBackend::set(
        std::make_shared<TrampolineBackend>(standIn("dismissed", "exit 126"), trampoline));
    EXPECT_FALSE(PrivilegedExec::authenticate());
    EXPECT_EQ(PrivilegedExec::exec({installer, "-helper"}), nullptr) << "asked again, refused again";
    // `exec "$@"` replaces the script with the command it was given, so the trampoline really
    // runs, with no dialog and under the current user.
    CurrentBackend::set(
        std::make_shared<TrampolineBackend>(standIn("granting", "exec \"$@\""), trampoline));
    EXPECT_TRUE(PrivilegedExec::authenticate());
    std::unique_ptr<AuthProcess> helper = PrivilegedExec::exec({installer, "-helper"});
    ASSERT_NE(helper, nullptr);
    helper->getOutputStream().close();
    helper->getInputStream().close();
    // The authorization is already held at this point, so the null comes from the command being
    // turned down and not from a refused dialog.
    EXPECT_EQ(PrivilegedExec::exec({"/bin/sh", "-c", "id"}), nullptr);
}

TEST(PrivilegedExecTest, OrdinaryUserWayThroughPkexecAndTheTrampoline) {
    IN_FRESH_PROCESS(throughTheTrampoline);
}

} // namespace
