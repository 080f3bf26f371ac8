#include "launcher/LauncherMain.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/Settings.h"
#include "support/CaptureStderr.h"
#include "support/RunInChild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

using install::utils::Settings;
using launcher::launcherMain;
using launcher::ModeEntries;
using Arguments = std::vector<std::string>;

namespace {

rlimit openFileLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

// From here on the kernel refuses every change of a resource limit, while reading them still works.
bool refuseLimitChanges() {
    // The third argument of prlimit64 is the new limit; null only reads. Low word first (little-endian).
    constexpr unsigned lowWord = offsetof(seccomp_data, args[2]);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_setrlimit, 6, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prlimit64, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, lowWord),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, lowWord + 4),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

int runLauncher(Arguments arguments, const ModeEntries& entries) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return launcherMain(static_cast<int>(arguments.size()), argv.data(), entries);
}

ModeEntries interfaceOnly(std::function<void(const Arguments&)> startInterface) {
    return ModeEntries{[] { throw std::logic_error("helper mode started"); }, std::move(startInterface)};
}

// The soft and hard open-file limits as the mode's entry finds them, after the process entry has
// run with a soft limit of 64.
std::string limitsSeenByTheEntry(bool refuseChanges) {
    auto outcome = testsupport::runInChild([refuseChanges] {
        rlimit low = openFileLimit();
        low.rlim_cur = 64;
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0)
            throw std::runtime_error("cannot lower the limit");
        if (refuseChanges) {
            if (!refuseLimitChanges())
                throw std::runtime_error("cannot install the filter");
            if (::setrlimit(RLIMIT_NOFILE, &low) == 0)
                throw std::runtime_error("the filter does not refuse"); // the test would prove nothing
        }
        int status = runLauncher({"x"}, interfaceOnly([](const Arguments&) {
                                     rlimit now = openFileLimit();
                                     std::printf("%llu/%llu", static_cast<unsigned long long>(now.rlim_cur),
                                                 static_cast<unsigned long long>(now.rlim_max));
                                 }));
        std::printf(" status %d", status);
    });
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.errorOutput, "") << "start-up says nothing about the limit";
    return outcome.output;
}

} // namespace

TEST(LauncherMain, ArgumentZeroBecomesTheRunningExecutable) {
    auto own = launcher::executablePathOf();
    ASSERT_TRUE(own.has_value());
    struct stat ownFile, running;
    ASSERT_EQ(::stat(own->c_str(), &ownFile), 0);
    ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(own->front(), '/');
    EXPECT_EQ(std::pair(ownFile.st_dev, ownFile.st_ino), std::pair(running.st_dev, running.st_ino));

    Settings::clear(Settings::INSTALLER_RESOURCE_PATH);
    Arguments seen;
    int status = runLauncher({"not/where/it/is", "-x", "-helper"},
                             interfaceOnly([&](const Arguments& arguments) { seen = arguments; }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen, (Arguments{*own, "-x", "-helper"}));
    EXPECT_EQ(install::utils::getExecutablePath(), *own);
    std::string bundle = own->substr(0, own->rfind('/'));
    EXPECT_EQ(Settings::get(Settings::INSTALLER_RESOURCE_PATH),
              bundle.substr(0, bundle.rfind('/')) + "/Resources");
    Settings::clear(Settings::INSTALLER_RESOURCE_PATH);
}

TEST(LauncherMain, HelperModeIsReachedThroughTheProcessEntry) {
    int helperCalls = 0;
    ModeEntries entries{[&] { ++helperCalls; }, [](const Arguments&) { FAIL() << "interface started"; }};
    EXPECT_EQ(runLauncher({"x", "-helper"}, entries), 0);
    EXPECT_EQ(helperCalls, 1);
}

TEST(LauncherMain, AnEscapingErrorGivesStatus255AndItsTrace) {
    struct Case {
        std::function<void()> raise;
        std::string report;
    };
    const std::vector<Case> cases = {
        {[] { throw std::runtime_error("no display"); }, "std::runtime_error: no display"},
        {[] { throw 42; }, "unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        testsupport::CaptureStderr capture;
        int status = runLauncher({"x"}, interfaceOnly([&](const Arguments&) { c.raise(); }));
        std::string text = capture.text();
        EXPECT_EQ(status, 255);
        EXPECT_THAT(text, testing::StartsWith(c.report + "\n"));
        EXPECT_THAT(text, testing::HasSubstr("\tat "));
    }
}

TEST(LauncherMain, BrokenPipesAreErrorsNotSignals) {
    auto outcome = testsupport::runInChild([] {
        ::signal(SIGPIPE, SIG_DFL);
        runLauncher({"x"}, interfaceOnly([](const Arguments&) {
                        int fds[2];
                        if (::pipe(fds) != 0)
                            throw std::runtime_error("no pipe");
                        ::close(fds[0]);
                        char byte = 0;
                        if (::write(fds[1], &byte, 1) < 0)
                            std::printf("%s", std::strerror(errno));
                    }));
    });
    EXPECT_EQ(outcome.exitStatus, 0) << "-1 is death by a signal";
    EXPECT_EQ(outcome.output, std::strerror(EPIPE));
}

TEST(LauncherMain, TheOpenFileLimitIsRaisedToTheHardLimit) {
    unsigned long long hard = openFileLimit().rlim_max;
    if (hard <= 64)
        GTEST_SKIP() << "the hard limit leaves no room to raise";
    EXPECT_EQ(limitsSeenByTheEntry(false), std::to_string(hard) + "/" + std::to_string(hard) + " status 0");
}

TEST(LauncherMain, ARefusedRaiseIsIgnoredSilently) {
    unsigned long long hard = openFileLimit().rlim_max;
    if (hard <= 64)
        GTEST_SKIP() << "the hard limit leaves no room to raise";
    EXPECT_EQ(limitsSeenByTheEntry(true), "64/" + std::to_string(hard) + " status 0");
}
