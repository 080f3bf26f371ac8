/*
 * Drives AuthProcess from both sides: a case uses the handle's streams and watches the effect at
 * the other end of the socket, or sends from there and reads through the handle. Exceptions are
 * turned into strings, so that a case can compare the exact message and tell a failed pipe from a
 * misuse. Later cases replace the fixture's socket with a real command, a pipe with two
 * descriptors, or a descriptor that is not open, and the last one calls the static descriptor
 * operations directly.
 */
#include "install/utils/AuthProcess.h"
#include "install/utils/IoError.h"
#include "platform/auth/SocketCommand.h"
#include "support/ReadWithin.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

using install::utils::AuthProcess;
using install::utils::IoError;

namespace {

// The IoError message `action` throws, or "<no error>".
std::string errorOf(const std::function<void()>& action) {
    // Only an IoError becomes text; another kind of exception passes through and fails the calling
    // test.
    try {
        action();
    } catch (const IoError& error) {
        return error.what();
    }
    return "<no error>";
}

// The invalid-argument message `action` throws, or "<no error>"; an IoError here would be taken for a
// failed pipe by callers that carry on after one, so it is reported as a wrong kind of error.
std::string misuseOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IoError& error) {
        return std::string("<IoError: ") + error.what() + ">";
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "<no error>";
}

// A socket is readable both when data waits and when the other side has closed. Only a recv of 0
// means closed; a stray byte would give 1 and the answer false.
bool peerSeesEnd(int peer) {
    char byte;
    return testsupport::readableWithin(peer, 5000) && ::recv(peer, &byte, 1, MSG_DONTWAIT) == 0;
}

// The end of the stream also counts as readable, so true means that nothing was sent and that the
// pipe is still open.
bool peerSeesNothing(int peer) {
    return !testsupport::readableWithin(peer, 50);
}

// MSG_WAITALL gathers bytes that arrive in pieces, so `size` must not exceed what the process
// sends.
std::string peerReceives(int peer, size_t size) {
    std::string text(size, '\0');
    EXPECT_TRUE(testsupport::readableWithin(peer, 5000));
    EXPECT_EQ(::recv(peer, text.data(), size, MSG_WAITALL), static_cast<ssize_t>(size));
    return text;
}

// A process handle over one end of a real socket pair, as a privileged start leaves it; the test
// plays the command on the other end.
class AuthProcessTest : public ::testing::Test {
protected:
    // Both streams get the same descriptor number. Some cases call this again for a fresh pair
    // after dropping the old process.
    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        process = std::make_unique<AuthProcess>("/usr/bin/tool", pair[0], pair[0]);
    }
    // The process owns pair[0] and closes it; only the peer's end is closed here, unless a case
    // has set it to -1.
    void TearDown() override {
        process.reset();
        if (pair[1] >= 0)
            ::close(pair[1]);
    }

    int pair[2] = {-1, -1};
    std::unique_ptr<AuthProcess> process;
};

TEST_F(AuthProcessTest, OffersOnlyItsTwoStreams) {
    EXPECT_EQ(&process->getInputStream(), &process->getInputStream());
    EXPECT_EQ(&process->getOutputStream(), &process->getOutputStream());
    EXPECT_EQ(process->toString(), "/usr/bin/tool");
    // The refused calls go through the base type, as code that knows only a Process makes them.
    install::utils::Process& plain = *process;
    EXPECT_EQ(misuseOf([&] { plain.waitFor(); }), "No waiting");
    EXPECT_EQ(misuseOf([&] { plain.getErrorStream(); }), "No stderr stream");
    EXPECT_EQ(misuseOf([&] { plain.destroy(); }), "Can't destroy");
    // None of them touched the pipe.
    EXPECT_TRUE(peerSeesNothing(pair[1]));
}

TEST_F(AuthProcessTest, BothStreamsUseTheOnePipe) {
    auto& output = process->getOutputStream();
    // 0xFF and 0x80 lie outside the range of a signed char, so a wrong conversion of bytes would
    // show.
    const std::uint8_t data[] = {'t', 'a', 's', 'k', 0xFF};
    output.write(data, sizeof data);
    output.writeByte(0x80);
    output.flush();
    EXPECT_EQ(peerReceives(pair[1], 6), std::string("task\xFF\x80", 6));

    ASSERT_EQ(::send(pair[1],
                     "\xFE"
                     "record",
                     7, 0),
              7);
    auto& input = process->getInputStream();
    // Sign extension would turn 0xFE into -2, and 0xFF into -1, the value that marks the end.
    EXPECT_EQ(input.readByte(), 0xFE) << "a byte reads as 0 to 255, never as the end";
    std::uint8_t buffer[16];
    // The read asks for 16 bytes and returns the 6 at hand; it does not wait to fill the buffer.
    EXPECT_EQ(input.read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "record");
}

TEST_F(AuthProcessTest, PipeClosesOnlyWhenTheSecondStreamCloses) {
    for (bool inputFirst : {true, false}) {
        SCOPED_TRACE(inputFirst ? "input closed first" : "output closed first");
        // Each order of closing needs an open pair, and the previous pass has closed its own.
        TearDown();
        SetUp();
        auto& input = process->getInputStream();
        auto& output = process->getOutputStream();
        if (inputFirst)
            input.close();
        else
            output.close();
        EXPECT_TRUE(peerSeesNothing(pair[1])) << "the pipe is still open";
        if (inputFirst) {
            // The remaining stream must still carry data, not just keep the descriptor open.
            output.write(reinterpret_cast<const std::uint8_t*>("still"), 5);
            EXPECT_EQ(peerReceives(pair[1], 5), "still");
            output.close();
        } else {
            ASSERT_EQ(::send(pair[1], "still", 5, 0), 5);
            std::uint8_t buffer[5];
            input.readFully(buffer, 5);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "still");
            input.close();
        }
        EXPECT_TRUE(peerSeesEnd(pair[1]));
        // Closing once more closes nothing of anyone else's.
        EXPECT_EQ(errorOf([&] { input.close(); }), "<no error>");
        EXPECT_EQ(errorOf([&] { output.close(); }), "<no error>");
    }
}

// The message is "Closed" and not an errno text: a closed stream reports its own state, even
// though the descriptor's number may by then belong to something else.
TEST_F(AuthProcessTest, ClosedStreamFailsWithClosed) {
    auto& input = process->getInputStream();
    auto& output = process->getOutputStream();
    input.close();
    output.close();
    std::uint8_t buffer[4];
    EXPECT_EQ(errorOf([&] { input.read(buffer, sizeof buffer); }), "Closed");
    EXPECT_EQ(errorOf([&] { input.readByte(); }), "Closed");
    EXPECT_EQ(errorOf([&] { output.write(buffer, sizeof buffer); }), "Closed");
    EXPECT_EQ(errorOf([&] { output.writeByte(1); }), "Closed");
}

// Dropping the process must close the pipe in two situations: with neither stream closed, and with
// only one of them closed.
TEST_F(AuthProcessTest, ProcessThatGoesUnclosedClosesThePipe) {
    process.reset();
    EXPECT_TRUE(peerSeesEnd(pair[1]));
    SetUp();
    process->getInputStream().close();
    process.reset();
    EXPECT_TRUE(peerSeesEnd(pair[1]));
}

TEST_F(AuthProcessTest, EndedCommandGivesTheEndOfTheStreamEveryTime) {
    process.reset();
    int descriptor = -1;
    ASSERT_EQ(platform::auth::SocketCommand::startWithPair({"/bin/echo", "bye"}, descriptor), 0);
    AuthProcess command("/bin/echo", descriptor, descriptor);
    auto& input = command.getInputStream();
    std::string text;
    // `byte` is an int so that -1, the end, stays distinct from the byte 0xFF.
    for (int byte; (byte = input.readByte()) != -1;)
        text += static_cast<char>(byte);
    EXPECT_EQ(text, "bye\n");
    std::uint8_t buffer[8];
    // Asking again after the end gives the end again, as 0 from read and as -1 from readByte.
    EXPECT_EQ(input.read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(input.readByte(), -1);
}

TEST_F(AuthProcessTest, WritingToAPeerThatHasGoneIsErrno32) {
    ::close(pair[1]);
    // Keeps TearDown from closing a number that is no longer the test's.
    pair[1] = -1;
    // No SIGPIPE is ignored here: a socket must fail the write without the signal.
    const std::uint8_t data[] = {'x'};
    // 32 is EPIPE. Reading from the same socket is no error: it gives the end of the stream.
    EXPECT_EQ(errorOf([&] { process->getOutputStream().write(data, 1); }), "Errno: 32");
    std::uint8_t buffer[1];
    EXPECT_EQ(process->getInputStream().read(buffer, 1), 0u);
}

TEST_F(AuthProcessTest, SeparateDescriptorsAreEachClosedByTheirOwnStream) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    // Unlike the socket above, a pipe without a reader raises SIGPIPE, which would kill the test
    // program. The old handler comes back after the block.
    auto previous = std::signal(SIGPIPE, SIG_IGN);
    {
        // The inner block makes the destructor run before the final check; nothing closes the
        // output stream by hand.
        AuthProcess piped("/bin/tool", pipeEnds[0], pipeEnds[1]);
        const std::uint8_t data[] = {'a', 'b'};
        piped.getOutputStream().write(data, 2);
        std::uint8_t buffer[2];
        piped.getInputStream().readFully(buffer, 2);
        EXPECT_EQ(buffer[1], 'b');
        piped.getInputStream().close();
        // The reading end went with the input stream, so the writing end has no reader now.
        EXPECT_EQ(errorOf([&] { piped.getOutputStream().write(data, 2); }), "Errno: 32");
    }
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(::fcntl(pipeEnds[1], F_GETFD), -1) << "the output stream closed its descriptor";
}

TEST_F(AuthProcessTest, SystemErrorsAreErrnoMessages) {
    // A descriptor that is not open: every operation of the system fails with EBADF (9).
    int notOpen = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 200);
    // The duplicate takes the lowest free number from 200 up, so once closed it is unlikely to be
    // reused by a descriptor opened meanwhile.
    ASSERT_GE(notOpen, 200);
    ::close(notOpen);
    AuthProcess broken("/bin/tool", notOpen, notOpen);
    std::uint8_t buffer[2] = {};
    EXPECT_EQ(errorOf([&] { broken.getInputStream().read(buffer, 2); }), "Errno: 9");
    EXPECT_EQ(errorOf([&] { broken.getOutputStream().write(buffer, 2); }), "Errno: 9");
    // With a shared descriptor the first close reaches no system call; the second one does the
    // real closing and so meets the error.
    EXPECT_EQ(errorOf([&] { broken.getInputStream().close(); }), "<no error>");
    EXPECT_EQ(errorOf([&] { broken.getOutputStream().close(); }), "Errno: 9");
}

TEST_F(AuthProcessTest, DescriptorOperations) {
    std::uint8_t buffer[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    ASSERT_EQ(::send(pair[1], "abc", 3, 0), 3);
    // The last two arguments are offset and length: up to 5 bytes go in from index 2, and the 3
    // available fill indexes 2 to 4.
    EXPECT_EQ(AuthProcess::read(pair[0], buffer, 2, 5), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "--abc---");
    EXPECT_EQ(AuthProcess::write(pair[0], buffer, 2, 3), 3);
    EXPECT_EQ(peerReceives(pair[1], 3), "abc");

    ::shutdown(pair[1], SHUT_WR);
    EXPECT_EQ(AuthProcess::read(pair[0], buffer, 0, 8), 0) << "the end of the stream";
    // read and write return a count or a negated error number, while close returns 0 or the
    // positive error number.
    EXPECT_EQ(AuthProcess::read(-5, buffer, 0, 8), -EBADF);
    EXPECT_EQ(AuthProcess::write(-5, buffer, 0, 8), -EBADF);
    // A negative descriptor gives EINVAL, whereas a number that is closed already gives EBADF, as
    // the second close of `spare` shows.
    EXPECT_EQ(AuthProcess::close(-1), EINVAL);
    EXPECT_EQ(AuthProcess::close(-7), EINVAL);
    int spare = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 0);
    EXPECT_EQ(AuthProcess::close(spare), 0);
    EXPECT_EQ(AuthProcess::close(spare), EBADF);
}

} // namespace
