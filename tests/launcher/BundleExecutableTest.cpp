#include "install/utils/ChildProcess.h"
#include "support/InstallerProcess.h"
#include "support/ReadWithin.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using install::utils::ChildProcess;

namespace {

std::string readAll(install::utils::InputStream& stream) {
    std::string text;
    std::uint8_t buffer[4096];
    while (size_t n = stream.read(buffer, sizeof buffer))
        text.append(reinterpret_cast<const char*>(buffer), n);
    return text;
}

struct BundleRun {
    std::string output;
    int status;
};

BundleRun runBundle(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> command = {VORN_BUNDLE_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto process = ChildProcess::start(command);
    process->getOutputStream().write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    process->getOutputStream().close();
    std::string output = readAll(process->getInputStream());
    readAll(process->getErrorStream());
    return {output, process->waitFor()};
}

} // namespace

// Exactly "-helper" as argument 1 makes the built executable a helper: it reads one task list from its
// input and answers with records.
TEST(BundleExecutable, HelperModeRunsTheTaskListItReads) {
    BundleRun run = runBundle({"-helper", "ignored"}, "a(0 List 0)");
    EXPECT_EQ(run.output, std::string("M\0\0\0\0$", 6));
    EXPECT_EQ(run.status, 0);
}

TEST(BundleExecutable, HelperModeWithoutATaskListEndsWith255AndNoRecord) {
    BundleRun run = runBundle({"-helper"}, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 255);
}

namespace {

using testsupport::ChildEnd;
using testsupport::InstallerProcess;

constexpr int START_SECONDS = 120;
const std::string NO_DISPLAY = "Vorn II Installer needs a graphical display: ";

// Variables that would lead Qt to another platform than the test means.
std::map<std::string, std::optional<std::string>> withPlatform(const std::optional<std::string>& platform,
                                                               const std::optional<std::string>& display,
                                                               const std::string& home) {
    return {{"QT_QPA_PLATFORM", platform},     {"DISPLAY", display},
            {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_SESSION_TYPE", std::nullopt},
            {"XDG_RUNTIME_DIR", std::nullopt}, {"HOME", home}};
}

// A core dump lands in the working folder where the system names core files plainly ("core"), so a
// start that aborts would leave one there once the limit allows it.
class CoreFilesAllowed {
public:
    CoreFilesAllowed() {
        ::getrlimit(RLIMIT_CORE, &saved_);
        rlimit raised = saved_;
        raised.rlim_cur = raised.rlim_max;
        ::setrlimit(RLIMIT_CORE, &raised);
    }
    ~CoreFilesAllowed() { ::setrlimit(RLIMIT_CORE, &saved_); }

private:
    rlimit saved_{};
};

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A display number no X server listens on: neither its socket nor its lock file exists, nor an
// abstract socket of that name.
std::string unusedDisplay() {
    std::ifstream unixSockets("/proc/net/unix");
    std::stringstream listening;
    listening << unixSockets.rdbuf();
    for (int number = 4242;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
            listening.str().find(socket + "\n") == std::string::npos)
            return ":" + std::to_string(number);
    }
}

int freeTcpPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free port");
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace

// What `make run` on a machine without a display shows: one line that says why, a plain exit status,
// and no core dump of Qt's abort.
TEST(BundleExecutable, WithoutADisplayItSaysSoInOneLineAndEndsWithoutACoreDump) {
    testsupport::TempDir folder;
    const std::string working = folder.mkdir("working");
    CoreFilesAllowed cores;
    InstallerProcess installer(VORN_BUNDLE_EXECUTABLE, withPlatform(std::nullopt, "", folder.path()), working,
                               folder / "log");
    std::optional<ChildEnd> end = installer.waitForEnd(START_SECONDS);
    ASSERT_TRUE(end) << "still running without a display";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->signal;
    EXPECT_NE(end->status, 0);
    EXPECT_FALSE(end->coreDumped);
    EXPECT_EQ(installer.output(), NO_DISPLAY + "DISPLAY is not set\n");
    EXPECT_EQ(entriesOf(working), std::vector<std::string>());
}

TEST(BundleExecutable, ADisplayNoServerListensOnIsNamedInTheOneLine) {
    testsupport::TempDir folder;
    const std::string display = unusedDisplay();
    InstallerProcess installer(VORN_BUNDLE_EXECUTABLE, withPlatform(std::nullopt, display, folder.path()),
                               folder.path(), folder / "log");
    std::optional<ChildEnd> end = installer.waitForEnd(START_SECONDS);
    ASSERT_TRUE(end) << "still running without a display";
    EXPECT_TRUE(end->exited) << "ended by signal " << end->signal;
    EXPECT_NE(end->status, 0);
    const std::string output = installer.output();
    EXPECT_EQ(output.rfind(NO_DISPLAY, 0), 0u) << output;
    EXPECT_NE(output.find(display), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
}

TEST(BundleExecutable, APlatformQtDoesNotHaveIsTheReasonGiven) {
    testsupport::TempDir folder;
    InstallerProcess installer(VORN_BUNDLE_EXECUTABLE,
                               withPlatform("nosuchplatform", std::nullopt, folder.path()), folder.path(),
                               folder / "log");
    std::optional<ChildEnd> end = installer.waitForEnd(START_SECONDS);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->exited) << "ended by signal " << end->signal;
    EXPECT_NE(end->status, 0);
    const std::string output = installer.output();
    EXPECT_EQ(output.rfind(NO_DISPLAY, 0), 0u) << output;
    EXPECT_NE(output.find("nosuchplatform"), std::string::npos) << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
}

// Without XDG_RUNTIME_DIR, Qt warns on every start; the installer's start says nothing at all.
TEST(BundleExecutable, OffscreenTheStartUpPrintsNothing) {
    testsupport::TempDir folder;
    InstallerProcess installer(VORN_BUNDLE_EXECUTABLE, withPlatform("offscreen", std::nullopt, folder.path()),
                               folder.path(), folder / "log");
    ASSERT_TRUE(installer.waitUntilIdle(START_SECONDS)) << installer.output();
    EXPECT_EQ(installer.output(), "");
    ChildEnd end = installer.endWith(SIGTERM);
    EXPECT_EQ(end.signal, SIGTERM) << "it was still running when told to quit";
}

// The way the README gives to see the installer from a machine without a display.
TEST(BundleExecutable, OnQtsVncPlatformAViewerIsAnsweredAndNothingIsPrinted) {
    testsupport::TempDir folder;
    const int port = freeTcpPort();
    InstallerProcess installer(VORN_BUNDLE_EXECUTABLE,
                               withPlatform("vnc:port=" + std::to_string(port), std::nullopt, folder.path()),
                               folder.path(), folder / "log");
    ASSERT_TRUE(installer.waitUntilIdle(START_SECONDS)) << installer.output();

    int viewer = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(::connect(viewer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    std::string greeting;
    char c = 0;
    while (greeting.size() < 12 && testsupport::readableWithin(viewer, START_SECONDS * 1000) &&
           ::read(viewer, &c, 1) == 1)
        greeting += c;
    ::close(viewer);
    EXPECT_EQ(greeting.rfind("RFB ", 0), 0u) << "the protocol's version line: " << greeting;
    EXPECT_EQ(installer.output(), "");
    ChildEnd end = installer.endWith(SIGTERM);
    EXPECT_EQ(end.signal, SIGTERM);
}
