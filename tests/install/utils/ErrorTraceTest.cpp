#include "install/utils/ErrorTrace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using install::utils::traced;
using install::utils::writeTrace;

namespace {

// The frame lines of a report, without their "\tat ".
std::vector<std::string> framesOf(const std::string& report) {
    std::vector<std::string> frames;
    size_t start = 0;
    for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
        if (report.compare(start, 4, "\tat ") == 0)
            frames.push_back(report.substr(start + 4, end - start - 4));
    }
    return frames;
}

// The index of the first frame that holds `text`, or -1.
int frameWith(const std::vector<std::string>& frames, const std::string& text) {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}

// What the bundle's executable writes to its error output when its helper mode is given no task list
// at all.
std::string helperErrorOutputOnEmptyInput() {
    int output[2];
    if (::pipe(output) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = VORN_BUNDLE_EXECUTABLE;
    std::string mode = "-helper";
    char* argv[] = {program.data(), mode.data(), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(output[0]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

int writeLine = 0;

[[gnu::noinline]] void reportFromNamedFunction() {
    // The line of the call is what the frame must say.
    writeLine = __LINE__ + 1;
    writeTrace(std::runtime_error("from a named function"));
    asm volatile(""); // keeps the call from becoming a jump, which would leave this frame out
}

int inlinedLine = 0;
int callOfInlinedLine = 0;

[[gnu::always_inline]] inline void inlinedReporter() {
    inlinedLine = __LINE__ + 1;
    writeTrace(std::logic_error("from an inlined function"));
}

[[gnu::noinline]] void callerOfInlinedReporter() {
    callOfInlinedLine = __LINE__ + 1;
    inlinedReporter();
    asm volatile("");
}

TEST(ErrorTraceTest, TracedAnswersWhetherTheActionThrewNothing) {
    int runs = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(traced([&] { ++runs; }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing to report";
    EXPECT_EQ(runs, 1);
}

TEST(ErrorTraceTest, TracedWritesAStandardErrorWithItsTypeAndMessage) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(traced([] { throw std::out_of_range("index 7"); }));
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_THAT(report, testing::StartsWith("std::out_of_range: index 7\n"));
    EXPECT_FALSE(framesOf(report).empty()) << report;
}

TEST(ErrorTraceTest, TracedKeepsAnErrorOfUnknownTypeFromGoingOn) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(traced([] { throw 42; }));
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_THAT(report, testing::StartsWith("unknown error\n"));
    EXPECT_FALSE(framesOf(report).empty()) << report;
}

TEST(ErrorTraceTest, RethrowingInsideAHandlerWritesTheErrorBeingHandled) {
    testing::internal::CaptureStderr();
    try {
        throw std::runtime_error("handled here");
    } catch (...) {
        EXPECT_FALSE(traced([] { throw; }));
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("handled here"), std::string::npos);
}

TEST(ErrorTraceTest, TheFirstFrameIsTheFunctionThatWroteTheTraceWithItsFileAndLine) {
    testing::internal::CaptureStderr();
    reportFromNamedFunction();
    std::string report = testing::internal::GetCapturedStderr();
    std::vector<std::string> frames = framesOf(report);
    ASSERT_FALSE(frames.empty()) << report;
    EXPECT_THAT(frames[0], testing::StartsWith("(anonymous namespace)::reportFromNamedFunction()")) << report;
    EXPECT_THAT(frames[0], testing::HasSubstr("ErrorTraceTest.cpp:" + std::to_string(writeLine) + ")"))
        << report;
    // Its caller, the test body, follows with a line of this file too.
    ASSERT_GE(frames.size(), 2u) << report;
    EXPECT_THAT(frames[1],
                testing::HasSubstr("TheFirstFrameIsTheFunctionThatWroteTheTraceWithItsFileAndLine"))
        << report;
    EXPECT_THAT(frames[1], testing::HasSubstr("ErrorTraceTest.cpp:")) << report;
}

TEST(ErrorTraceTest, AnInlinedCallIsAFrameOfItsOwnAboveTheFunctionItWasInlinedInto) {
    testing::internal::CaptureStderr();
    callerOfInlinedReporter();
    std::string report = testing::internal::GetCapturedStderr();
    std::vector<std::string> frames = framesOf(report);
    ASSERT_GE(frames.size(), 2u) << report;
    EXPECT_THAT(frames[0], testing::StartsWith("(anonymous namespace)::inlinedReporter ")) << report;
    EXPECT_THAT(frames[0], testing::HasSubstr("ErrorTraceTest.cpp:" + std::to_string(inlinedLine) + ")"))
        << report;
    EXPECT_THAT(frames[1], testing::StartsWith("(anonymous namespace)::callerOfInlinedReporter()")) << report;
    EXPECT_THAT(frames[1],
                testing::HasSubstr("ErrorTraceTest.cpp:" + std::to_string(callOfInlinedLine) + ")"))
        << report;
}

TEST(ErrorTraceTest, EveryFrameNamesItsFunctionOrAtLeastItsModule) {
    testing::internal::CaptureStderr();
    reportFromNamedFunction();
    std::string report = testing::internal::GetCapturedStderr();
    std::vector<std::string> frames = framesOf(report);
    ASSERT_FALSE(frames.empty()) << report;
    for (const std::string& frame : frames) {
        EXPECT_THAT(frame, testing::Not(testing::StartsWith("0x"))) << "a bare address in\n" << report;
        EXPECT_THAT(frame, testing::Not(testing::HasSubstr("(+0x"))) << "an offset in no function in\n"
                                                                     << report;
        EXPECT_THAT(frame, testing::Not(testing::HasSubstr("[0x"))) << report;
    }
    // Google Test's own frames come from a library built without debugging information: named all the
    // same, with the module they lie in.
    int gtestFrame = frameWith(frames, "testing::Test::Run()");
    ASSERT_GE(gtestFrame, 0) << report;
    EXPECT_THAT(frames[gtestFrame], testing::HasSubstr("(ErrorTraceTest+0x")) << report;
    // main() is called from the C library, whose file has no symbol for that code: its module says where.
    EXPECT_GE(frameWith(frames, "libc.so.6+0x"), 0) << report;
    // The C runtime's start lies in the test's own file, among code that has debugging information,
    // but has none: no source line may be made up for it.
    int start = frameWith(frames, "_start (");
    ASSERT_GE(start, 0) << report;
    EXPECT_THAT(frames[start], testing::HasSubstr("(ErrorTraceTest+0x")) << report;
}

TEST(ErrorTraceTest, TheHelpersTracesNameItsFunctionsAndSourcesWithoutADebugger) {
    // With no environment at all: a trace needs no variable, and no debugger on the machine.
    std::string report = helperErrorOutputOnEmptyInput();
    std::vector<std::string> frames = framesOf(report);
    ASSERT_FALSE(frames.empty()) << report;
    int mainFrame = frameWith(frames, "main (");
    ASSERT_GE(mainFrame, 0) << report;
    EXPECT_THAT(frames[mainFrame], testing::HasSubstr("/src/launcher/main.cpp:")) << report;
    EXPECT_GE(frameWith(frames, "launcher::launcherMain(int, char**"), 0) << report;
    // The start code has no debugging information, however close it lies to code that has.
    int start = frameWith(frames, "_start (");
    ASSERT_GE(start, 0) << report;
    EXPECT_THAT(frames[start], testing::HasSubstr("(Vorn II Installer+0x")) << report;
}

TEST(ErrorTraceTest, TracesWrittenByManyThreadsAtOnceAreEachWholeAndNamed) {
    const int threadCount = 4;
    const int tracesPerThread = 10;
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < tracesPerThread; ++i)
                reportFromNamedFunction();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::string output = testing::internal::GetCapturedStderr();
    // Each report begins with its message; its first frame follows at once.
    const std::string expected = "std::runtime_error: from a named function\n\tat (anonymous "
                                 "namespace)::reportFromNamedFunction() (";
    int whole = 0;
    for (size_t at = 0; (at = output.find(expected, at)) != std::string::npos; at += expected.size())
        ++whole;
    EXPECT_EQ(whole, threadCount * tracesPerThread) << output.substr(0, 4000);
}

} // namespace
