// What an upgrade removes, run by the real helper executable as root over an installation any local
// user may change: a row that is itself a mount point, a tree far deeper than any installation made
// by another user to wear the helper down, and folders swapped for links to root's folder while the
// removal runs. Root's folder outside stays exactly as it was; what cannot be removed fails the
// task's verification.

#include "RootConfinementFixture.h"
#include "install/engine/LaunchHelper.h"
#include "install/fileops/TreeRemover.h"
#include "support/BindMount.h"
#include "support/FolderChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>

namespace {

using namespace testsupport::rootattack;
using install::utils::ChildProcess;

class RootRemovalTest : public RootAttackTest {};

// The helper as launchHelper starts it when no task needs administrator rights (a plain child with
// three pipes), and the largest resident size it reached: asked of the kernel once it has ended and
// before it is reaped, so that it is the helper's own figure.
class MeasuredHelper : public install::utils::Process {
public:
    MeasuredHelper(std::unique_ptr<ChildProcess> child, std::shared_ptr<long> peakKib)
        : child_(std::move(child)), peakKib_(std::move(peakKib)) {}

    int waitFor() override {
        siginfo_t info{};
        rusage usage{};
        long waited;
        while ((waited = ::syscall(SYS_waitid, P_PID, child_->pid(), &info, WEXITED | WNOWAIT, &usage)) !=
                   0 &&
               errno == EINTR) {
        }
        if (waited == 0)
            *peakKib_ = usage.ru_maxrss;
        return child_->waitFor();
    }
    install::utils::InputStream& getInputStream() override { return child_->getInputStream(); }
    install::utils::OutputStream& getOutputStream() override { return child_->getOutputStream(); }
    install::utils::InputStream& getErrorStream() override { return child_->getErrorStream(); }
    void destroy() override { child_->destroy(); }

private:
    std::unique_ptr<ChildProcess> child_;
    std::shared_ptr<long> peakKib_;
};

struct MeasuredRun {
    HelperRun run;
    long peakKib = -1; // none when the helper could not be waited for
};

MeasuredRun runMeasured(const TaskList& tasks) {
    std::signal(SIGPIPE, SIG_IGN);
    auto child = ChildProcess::start(install::engine::helperCommand());
    TaskListWriter().write(tasks, child->getOutputStream());
    auto peakKib = std::make_shared<long>(-1);
    MeasuredRun measured;
    measured.run = testsupport::readHelper(std::make_unique<MeasuredHelper>(std::move(child), peakKib));
    measured.peakKib = *peakKib;
    return measured;
}

// What an upgrade removes from the installation at `p`.
TaskList upgradeRemoval(const std::string& p) {
    return {std::make_shared<DeleteFilesTask>(InstallPlan::filesUnder(p, InstallPlan::LEGACY_FILES))};
}

bool toldNotDeleted(const HelperRun& run, const std::string& path) {
    return std::find(run.records.begin(), run.records.end(), "G " + path + " exists, not deleted.") !=
           run.records.end();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST_F(RootRemovalTest, RowThatIsItselfAMountPointIsLeftInPlaceAndFailsVerification) {
    struct Case {
        std::string what;
        bool bind; // a folder of the same file system bound there, else a file system of its own
    };
    for (const Case& c : {Case{"another file system", false}, Case{"a folder bound from this one", true}}) {
        SCOPED_TRACE(c.what);
        Victim victim;
        RootFolder parent;
        const std::string p = existingInstallation(parent.path());
        const std::string row = p + "/plugins/KTU_Classic";
        fs::create_directories(row);
        // Both hold root's notes: the victim's own, bound there, or a copy on a file system of its own.
        std::unique_ptr<testsupport::PrivateMount> own;
        std::unique_ptr<testsupport::BindMount> bound;
        if (c.bind) {
            bound = std::make_unique<testsupport::BindMount>(victim.path(), row);
            ASSERT_TRUE(bound->mounted()) << bound->error();
        } else {
            own = std::make_unique<testsupport::PrivateMount>("tmpfs", row, 0, "size=1m,mode=0755");
            ASSERT_TRUE(own->mounted()) << own->error();
            fs::copy_file(victim.path() + "/notes.txt", row + "/notes.txt");
        }

        HelperRun run = runHelper(upgradeRemoval(p));

        EXPECT_TRUE(run.ended) << told(run);
        EXPECT_TRUE(failed(run)) << told(run);
        EXPECT_TRUE(toldNotDeleted(run, row)) << told(run);
        EXPECT_THAT(run.errorOutput,
                    HasSubstr("Leaving " + row + " in place: a file system is mounted there"))
            << told(run);
        EXPECT_EQ(testsupport::readFile(row + "/notes.txt"), "root's own notes\n")
            << "what is mounted there is no part of the tree";
        victim.expectUnchanged();
    }
}

TEST_F(RootRemovalTest, TreeFarDeeperThanAnyInstallationEndsTheRemovalWithinBoundedMemory) {
    constexpr std::size_t LEVELS = 20000;
    constexpr long MOST_KIB = 64 * 1024;
    Victim victim;
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    // The plug-ins folder of an installation open to everyone, made by the attacker, and in it a row
    // that the upgrade removes, many thousands of folders deep.
    ASSERT_TRUE(testsupport::asUser(ATTACKER, [&] { return ::mkdir((p + "/plugins").c_str(), 0755) == 0; }));
    testsupport::FolderChain chain(p + "/plugins", "KTU_Classic", LEVELS, ATTACKER);

    MeasuredRun measured = runMeasured(upgradeRemoval(p));
    const HelperRun& run = measured.run;

    EXPECT_TRUE(run.ended) << told(run);
    EXPECT_FALSE(run.timedOut) << told(run);
    ASSERT_GT(measured.peakKib, 0) << "the helper's peak resident size could not be read";
    EXPECT_LE(measured.peakKib, MOST_KIB) << "the helper's peak resident size, KiB";
    if (fs::exists(fs::symlink_status(chain.top()))) {
        const std::string line = "Cannot remove " + chain.top() + ": more than " +
                                 std::to_string(install::fileops::TreeRemover::MOST_LEVELS) +
                                 " folders deep; stopping\n";
        EXPECT_EQ(occurrences(run.errorOutput, line), 1U) << told(run);
        EXPECT_EQ(occurrences(run.errorOutput, "Cannot remove"), 1U) << "one line, not one per folder\n"
                                                                     << told(run);
        EXPECT_TRUE(failed(run)) << told(run);
        EXPECT_TRUE(toldNotDeleted(run, chain.top())) << told(run);
    } else {
        EXPECT_FALSE(failed(run)) << told(run);
    }
    victim.expectUnchanged();
}

TEST_F(RootRemovalTest, FoldersSwappedForLinksWhileTheUpgradeRemovesThemNeverLeadIntoRootsFolder) {
    constexpr int ROUNDS = 40;
    const std::vector<std::string> rows = {"plugins/KTU_Classic", "plugins/KTU_RockOn",
                                           "plugins/Corvanet DNS", "preferences/PlayVorn"};
    const std::vector<std::string> inner = {"Contents", "Contents/Resources", "Themes", "Data"};
    Victim victim({{"Themes/kept.txt", "root's"}, {"Data/kept.txt", "root's"}});
    const Account attacker = Account::named(ATTACKER);
    long swaps = 0;
    for (int round = 0; round < ROUNDS && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        RootFolder parent;
        const std::string p = existingInstallation(parent.path());
        std::vector<std::string> folders;
        for (const auto& row : rows) {
            for (const auto& folder : inner) {
                fs::create_directories(p + "/" + row + "/" + folder);
                std::ofstream(p + "/" + row + "/" + folder + "/file") << "the attacker's\n";
                folders.push_back(p + "/" + row + "/" + folder);
            }
        }
        for (const auto& top : {p + "/plugins", p + "/preferences"}) {
            giveTo(top, attacker, 0777);
            for (const auto& entry : fs::recursive_directory_iterator(top))
                giveTo(entry.path(), attacker, entry.is_directory() ? 0777 : 0644);
        }

        FolderSwapRace race(attacker, folders, victim.path());
        HelperRun run = runHelper(upgradeRemoval(p));
        swaps += race.stop().swaps;

        EXPECT_TRUE(run.ended) << told(run);
        victim.expectUnchanged();
    }
    EXPECT_GT(swaps, 0) << "the attacker never managed a swap, so nothing was raced";
}

} // namespace
