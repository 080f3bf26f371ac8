/*
 * Runs small system programs through ChildProcess, spawnChild and the direct launcher, and checks
 * streams, exit codes, signals and inherited descriptors. Cases that expect output read it to the
 * end before they wait, because a child blocked on a full pipe would never exit. Facts the classes
 * do not report, such as a thread's blocked call or a child's ignored signals, come from /proc.
 */
#include "install/utils/ChildProcess.h"
#include "install/utils/ChildSpawn.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/IoError.h"
#include "support/CaptureStderr.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using install::utils::ChildProcess;
using install::utils::InputStream;
using install::utils::IoError;

namespace {

std::string readAll(InputStream& stream) {
    std::string text;
    std::uint8_t buffer[65536];
    // A read of 0 bytes is the end, which comes only when every writing end of the pipe is closed.
    while (size_t n = stream.read(buffer, sizeof buffer))
        text.append(reinterpret_cast<const char*>(buffer), n);
    return text;
}

void writeText(install::utils::OutputStream& stream, const std::string& text) {
    stream.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The descriptors a freshly started program holds, as it lists them itself.
std::set<std::string> descriptorsOfAChild() {
    // The list includes the descriptor ls opens to read the directory, so it is meaningful only in
    // comparison with another such list.
    auto ls = ChildProcess::start({"/bin/ls", "/proc/self/fd"});
    std::istringstream lines(readAll(ls->getInputStream()));
    EXPECT_EQ(ls->waitFor(), 0);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.insert(line);
    return names;
}

// Whether the thread `tid` of this process sleeps in waitid(2): what /proc shows of a thread blocked
// in a system call is the call's number first.
bool blockedInWaitid(pid_t tid) {
    std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    // For a thread that is running the file holds a word instead of a number, so the extraction
    // fails and the answer is false.
    return syscall >> number && number == SYS_waitid;
}

} // namespace

TEST(ChildProcess, ThePipesCarryInputOutputAndErrorSeparately) {
    auto child = ChildProcess::start({"/bin/sh", "-c", "cat; echo 'to error' >&2; exit 7"});
    std::string big(1 << 20, 'v'); // more than a pipe holds: cat must be read while it is written
    std::thread writer([&] {
        writeText(child->getOutputStream(), big);
        // Without this close cat would wait for more input, the shell would never reach its echo,
        // and the read below would not end.
        child->getOutputStream().close();
    });
    std::string output = readAll(child->getInputStream());
    writer.join();
    EXPECT_EQ(output, big);
    // Reading the error stream last is fine here because its 9 bytes fit in the pipe and cannot
    // block the shell.
    EXPECT_EQ(readAll(child->getErrorStream()), "to error\n");
    EXPECT_EQ(child->waitFor(), 7);
    EXPECT_EQ(child->waitFor(), 7) << "a second wait answers the same";
}

TEST(ChildProcess, ArgumentsArriveUnchangedWithoutAShell) {
    // printf repeats its format for each of the five arguments. A shell would have expanded $HOME
    // and *, and the empty argument must survive as [].
    std::vector<std::string> command = {"/usr/bin/printf", "[%s]", "Vorn II", "$HOME", "*", "", "a\"b'c"};
    auto child = ChildProcess::start(command);
    EXPECT_EQ(readAll(child->getInputStream()), "[Vorn II][$HOME][*][][a\"b'c]");
    EXPECT_EQ(child->waitFor(), 0);
}

TEST(ChildProcess, DestroyKillsAndAKilledChildAnswersMinusOne) {
    auto child = ChildProcess::start({"/bin/sleep", "60"});
    child->destroy();
    // A child killed by a signal has no exit code, so the answer is -1.
    EXPECT_EQ(child->waitFor(), -1);
    child->destroy(); // after the reap it must not signal whatever now has the id
    EXPECT_EQ(readAll(child->getInputStream()), "");
}

TEST(ChildProcess, DestroyFromAnotherThreadEndsAWait) {
    auto child = ChildProcess::start({"/bin/sleep", "60"});
    // Taken on this thread, since it is the one that will sit in waitFor.
    const pid_t waiter = ::gettid();
    bool waiting = false;
    std::thread killer([&] {
        // The kill must reach a wait in progress: one made before the wait began would show only
        // that a wait finds a child that has already ended.
        waiting = testsupport::pollUntil([&] { return blockedInWaitid(waiter); }, std::chrono::seconds(60));
        // Runs even if the poll gave up, so that waitFor below ends and the test fails instead of
        // hanging.
        child->destroy();
    });
    EXPECT_EQ(child->waitFor(), -1);
    killer.join();
    EXPECT_TRUE(waiting) << "the waiting thread was never seen blocked in waitid";
}

TEST(ChildProcess, AProgramThatCannotStartThrowsIoError) {
    testsupport::TempDir dir;
    std::string plain = dir.write("plain", "not a program");
    // Three kinds of failure: no such file, a file that is not a program, and a directory.
    for (const std::string& program : {dir / "missing", plain, std::string("/")}) {
        SCOPED_TRACE(program);
        EXPECT_THROW(ChildProcess::start({program}), IoError);
        EXPECT_THROW(install::utils::directLauncher().launch({program}), IoError);
    }
    EXPECT_THROW(ChildProcess::start({}), IoError);
}

TEST(ChildProcess, OtherChildrenInheritNoneOfItsPipes) {
    // Listed before cat exists, as the baseline. The second listing runs while this process holds
    // cat's pipes, so an inherited one would add a name.
    std::set<std::string> alone = descriptorsOfAChild();
    auto cat = ChildProcess::start({"/bin/cat"});
    EXPECT_EQ(descriptorsOfAChild(), alone);
    cat->getOutputStream().close();
    EXPECT_EQ(cat->waitFor(), 0) << "cat saw the end of its input: nobody else holds the pipe";
}

TEST(ChildProcess, SignalsThisProcessIgnoresAreAtTheirDefaultInTheChild) {
    // An ignored signal stays ignored across exec unless it is reset for the child.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    auto child = ChildProcess::start({"/bin/grep", "^SigIgn:", "/proc/self/status"});
    std::string line = readAll(child->getInputStream());
    // Restored ahead of the ASSERT, which leaves the test at once when it fails.
    std::signal(SIGPIPE, previous);
    ASSERT_EQ(child->waitFor(), 0);
    // The line holds a hexadecimal mask in which signal n is bit n - 1; SIGPIPE, 13, is bit 12, or
    // 0x1000.
    unsigned long long ignored = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST(ChildSpawn, DescriptorsThatAreThemselvesStandardOnesLandInTheirOwnPlaces) {
    // The child's input arrives as descriptor 1 and its output as descriptor 0, so a naive dup2 in
    // order would overwrite the output before it is placed.
    int input[2], output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    int saved0 = ::dup(0), saved1 = ::dup(1);
    ::dup2(input[0], 1);
    ::dup2(output[1], 0);
    pid_t pid = -1;
    // An exception must not skip the restoring of descriptors 0 and 1; `pid` then stays -1 and the
    // ASSERT below reports it.
    try {
        pid = install::utils::spawnChild({"/bin/sh", "-c", "read x; echo \"got $x\""}, {1, 0, -1});
    } catch (...) {
    }
    ::dup2(saved0, 0);
    ::dup2(saved1, 1);
    // If this process kept output[1], reading the child's output would never reach its end.
    for (int fd : {saved0, saved1, input[0], output[1]})
        ::close(fd);
    ASSERT_GT(pid, 0);
    install::utils::FdOutputStream toChild(input[1]);
    writeText(toChild, "hi\n");
    toChild.close();
    install::utils::FdInputStream fromChild(output[0]);
    EXPECT_EQ(readAll(fromChild), "got hi\n");
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DirectLauncher, ItsProcessHasClosedStreamsAndDiscardedOutput) {
    // Stands before the launch, so that error output let through by the launcher would be caught.
    testsupport::CaptureStderr capture;
    auto process =
        install::utils::directLauncher().launch({"/bin/sh", "-c", "echo out; echo err >&2; exit 4"});
    EXPECT_EQ(process->waitFor(), 4);
    std::uint8_t byte;
    EXPECT_THROW(process->getInputStream().read(&byte, 1), IoError);
    EXPECT_THROW(process->getErrorStream().read(&byte, 1), IoError);
    EXPECT_THROW(process->getOutputStream().write(&byte, 1), IoError);
    EXPECT_EQ(capture.text(), "") << "the tool's error output is not ours";
    // Each call returns the same launcher object.
    EXPECT_EQ(&install::utils::directLauncher(), &install::utils::directLauncher());
}
