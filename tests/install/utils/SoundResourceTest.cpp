#include "install/utils/SoundResource.h"

#include "support/CaptureStderr.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

using install::utils::SoundResource;
using testsupport::pollUntil;
using testsupport::TempDir;

namespace {

// A generous bound on the wait for a state a child process brings about.
constexpr auto CHILD_LIMIT = std::chrono::seconds(60);

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A child that has ended but was never waited for still has its /proc entry, in state Z.
bool processGone(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'X';
}

// A stand-in player: records its arguments and process id, then plays on until the test lets it end.
std::string writePlayer(const TempDir& dir) {
    std::string player = dir.write("player", "#!/bin/sh\n"
                                             "cd \"$(dirname \"$0\")\"\n"
                                             "printf '%s\\n' \"$#\" \"$@\" > args.tmp && mv args.tmp args\n"
                                             "echo $$ > pid\n"
                                             "while [ ! -e release ]; do sleep 0.02; done\n"
                                             "echo 'noise on the output'\n"
                                             "touch ended\n");
    ::chmod(player.c_str(), 0755);
    return player;
}

} // namespace

TEST(SoundResourceTest, StartsThePlayerWithTheAbsolutePathAndDoesNotWaitForIt) {
    TempDir dir;
    std::string player = writePlayer(dir);
    dir.write("Resources/success.aif", "FORM");

    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    bool started = SoundResource("Resources/success.aif").play(player);
    ASSERT_EQ(::chdir(saved), 0);

    ASSERT_TRUE(started);
    ASSERT_TRUE(pollUntil([&] { return exists(dir / "args") && exists(dir / "pid"); }, CHILD_LIMIT));
    // play has returned while the player is still going.
    EXPECT_FALSE(exists(dir / "ended"));
    EXPECT_EQ(testsupport::readFile(dir / "args"), "1\n" + dir.path() + "/Resources/success.aif\n");

    std::string pid = testsupport::readFile(dir / "pid");
    pid.erase(pid.find_last_not_of('\n') + 1);
    dir.write("release", "");
    EXPECT_TRUE(pollUntil([&] { return exists(dir / "ended"); }, CHILD_LIMIT));
    // Its exit is collected, so no zombie is left behind while the installer stays open.
    EXPECT_TRUE(pollUntil([&] { return processGone(pid); }, CHILD_LIMIT));
}

TEST(SoundResourceTest, MissingPlayerIsReportedAndAnswersFalse) {
    TempDir dir;
    std::string sound = dir.write("success.aif", "FORM");
    testsupport::CaptureStderr capture;
    bool started = SoundResource(sound).play(dir / "no-such-player");
    std::string errors = capture.text();
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find("Cannot run program \"" + dir.path() + "/no-such-player\""), std::string::npos)
        << errors;
}
