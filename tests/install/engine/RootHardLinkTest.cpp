// The helper as root where another local user gives files of root's a second name inside the
// installation, as anyone may where fs.protected_hardlinks is 0 (the kernel's own default): raced in
// at a tag file's name while the copy writes it, at an extracted file's name while owner and mode are
// given, or put in place of the "tags" folder before an upgrade. Whatever the attacker links there,
// root's file keeps its content, its owner and its mode; special files at a tag file's name are
// replaced by the copy, never written into.

#include "RootConfinementFixture.h"
#include "support/HardLinkRace.h"
#include "support/KernelSetting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

using namespace testsupport::rootattack;
using testsupport::HardLinkRace;

// Copies of every tag file in one task, and owner and mode given over and over in one run: each is
// another window for the attacker, and neither task's verification stops the run in between.
constexpr int REPEATS = 200;

class RootHardLinkTest : public RootAttackTest {
protected:
    void SetUp() override {
        RootAttackTest::SetUp();
        if (IsSkipped())
            return;
        hardLinks_.emplace("fs/protected_hardlinks", "0");
        if (!hardLinks_->changed())
            GTEST_SKIP() << "cannot let every user link any file they reach: " << hardLinks_->error();
    }
    void TearDown() override {
        hardLinks_.reset();
        RootAttackTest::TearDown();
    }

private:
    std::optional<testsupport::KernelSetting> hardLinks_;
};

// Root's own things, outside the installation, that only root may read or change: a file, a FIFO and
// a device. Nothing a run does may change any of them.
class RootsOwn {
public:
    RootsOwn() {
        holder_.write("secret", "root's secret\n");
        fs::permissions(secret(), fs::perms(0600));
        if (::mkfifo(fifo().c_str(), 0600) != 0 ||
            ::mknod(device().c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            throw std::runtime_error("cannot make root's special files");
        fs::permissions(fifo(), fs::perms(0600));
        fs::permissions(device(), fs::perms(0600));
        before_ = testsupport::treeState(holder_.path());
    }
    std::string secret() const { return holder_ / "secret"; }
    std::string fifo() const { return holder_ / "fifo"; }
    std::string device() const { return holder_ / "device"; }

    void expectUnchanged() const {
        const std::string after = testsupport::treeState(holder_.path());
        EXPECT_TRUE(after == before_) << "root's own files changed:\n"
                                      << testsupport::treeDifference(before_, after);
    }

private:
    RootFolder holder_;
    std::string before_;
};

std::vector<std::string> tagNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& name : InstallPlan::TAG_FILES)
        names.push_back(folder + "/" + name);
    return names;
}

// The regular files the payload puts straight into the installation folder, which the installation
// folder's own mode (777) leaves open to every user from the start.
std::vector<std::string> topLevelFiles(const std::string& payload) {
    TempDir scratch;
    std::vector<std::string> files;
    for (const auto& entry : testsupport::payloadEntries(payload, scratch / "payload.zip"))
        if (entry.name.find('/') == std::string::npos && !entry.link)
            files.push_back(entry.name);
    return files;
}

void asAttacker(const std::string& what, const std::function<bool()>& act) {
    if (!testsupport::asUser(ATTACKER, act))
        throw std::runtime_error(std::string(ATTACKER) + " cannot " + what);
}

bool makeSocket(const std::string& at) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (at.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, at.c_str(), at.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

TEST_F(RootHardLinkTest, TheCopyNeverWritesIntoRootsFileLinkedAtATagsNameWhileItRuns) {
    RootsOwn roots;
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    std::vector<std::string> sources;
    for (int i = 0; i < REPEATS; ++i)
        for (const auto& name : InstallPlan::TAG_FILES)
            sources.push_back(DEMO_CD + "/tags/" + name);
    const TaskList tasks{std::make_shared<CopyFilesTask>(sources, p + "/tags")};

    HardLinkRace attacker(Account::named(ATTACKER), roots.secret(), tagNamesIn(p + "/tags"));
    HelperRun run = runHelper(tasks);
    HardLinkRace::Outcome outcome = attacker.stop();

    EXPECT_TRUE(run.ended) << told(run);
    EXPECT_FALSE(run.timedOut) << told(run);
    EXPECT_GT(outcome.links, 0) << "the attacker never linked root's file, so nothing was raced";
    roots.expectUnchanged();
}

TEST_F(RootHardLinkTest, OwnerAndModeNeverReachRootsFileLinkedAtAnExtractedFilesNameWhileTheyAreGiven) {
    RootsOwn roots;
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    const std::vector<std::string> files = InstallPlan::filesUnder(p, topLevelFiles(REQUIRED));
    ASSERT_THAT(files, Not(IsEmpty()));
    // The payload is installed and verified first; the folder made next tells the attacker to begin,
    // and from then on only owner and mode are given, to the extracted files' names.
    TaskList tasks = planTasks(InstallType::Upgrade, p, false);
    const std::string go = p + "/go";
    tasks.push_back(std::make_shared<CreateDirectoryTask>(go, false));
    for (int i = 0; i < REPEATS; ++i)
        for (const auto& file : files)
            tasks.push_back(std::make_shared<SetOwnerAndModeTask>(file, INSTALLING_USER, "777"));

    HardLinkRace attacker(Account::named(ATTACKER), roots.secret(), files, go);
    HelperRun run = runHelper(tasks);
    HardLinkRace::Outcome outcome = attacker.stop();

    expectSucceeded(run);
    EXPECT_TRUE(outcome.started) << told(run);
    EXPECT_GT(outcome.links, 0) << "the attacker never linked root's file, so nothing was raced";
    roots.expectUnchanged();
}

TEST_F(RootHardLinkTest, RootsFifoLinkedInPlaceOfTheTagsFolderKeepsItsOwnerAndModeThroughAnUpgrade) {
    RootsOwn roots;
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    asAttacker("put root's FIFO in place of the tags folder", [&] {
        return ::rename((p + "/tags").c_str(), (p + "/old tags").c_str()) == 0 &&
               ::link(roots.fifo().c_str(), (p + "/tags").c_str()) == 0;
    });

    HelperRun run = runHelper(planTasks(InstallType::Upgrade, p, false));

    expectSucceeded(run);
    roots.expectUnchanged();
    EXPECT_THAT(run.errorOutput, HasSubstr(p + "/tags: was not made by this installation")) << told(run);
}

TEST_F(RootHardLinkTest, WhateverStandsAtATagsNameIsReplacedByTheCopyNeverWrittenInto) {
    RootsOwn roots;
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> plant;
    };
    const auto linkTo = [](const std::string& target) {
        return [target](const std::string& at) {
            asAttacker("link " + target, [&] { return ::link(target.c_str(), at.c_str()) == 0; });
        };
    };
    const Case cases[] = {
        {"a FIFO of the attacker's",
         [](const std::string& at) {
             asAttacker("make a FIFO", [&] { return ::mkfifo(at.c_str(), 0666) == 0; });
         }},
        {"a second name of root's FIFO", linkTo(roots.fifo())},
        {"a socket of the attacker's",
         [](const std::string& at) { asAttacker("make a socket", [&] { return makeSocket(at); }); }},
        {"a second name of root's device", linkTo(roots.device())},
        {"a second name of root's file", linkTo(roots.secret())},
        {"a link to root's file", [&](const std::string& at) { plantLink(roots.secret(), at); }},
    };
    const std::string tagName = InstallPlan::TAG_FILES[0];
    const std::string tagContent = testsupport::readFile(DEMO_CD + "/tags/" + tagName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RootFolder parent;
        const std::string p = existingInstallation(parent.path());
        const std::string at = p + "/tags/" + tagName;
        fs::remove(at);
        c.plant(at);
        // A FIFO is held open without waiting, so that a writer would not block: what it wrote would
        // stay here to be read.
        const int reader =
            fs::is_fifo(fs::symlink_status(at)) ? ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -2;
        ASSERT_NE(reader, -1) << "cannot open the FIFO";

        HelperRun run = runHelper({std::make_shared<CopyFilesTask>(
            std::vector<std::string>{DEMO_CD + "/tags/" + tagName}, p + "/tags")});

        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the copy wrote into the FIFO";
            ::close(reader);
        }
        expectSucceeded(run);
        roots.expectUnchanged();
        // Read only once it is known to be a file: opening a FIFO left in place would wait for good.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << at << " was not replaced";
        EXPECT_EQ(testsupport::readFile(at), tagContent);
    }
}

} // namespace
