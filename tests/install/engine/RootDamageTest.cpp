// The helper as root over an installation that every local user may change: another user leaves
// something other than the payload where the payload goes, and the run must not end as a success.
// Extraction leaves in place what it may not replace and says so only on its error output, so what
// verification reaches is all that stands between damage and "Install Succeeded".

#include "RootConfinementFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>

namespace {

using namespace testsupport::rootattack;
using install::utils::ChildProcess;

class RootDamageTest : public RootAttackTest {};

// Keeps a child helper stopped while the object lives, so that what the attacker does meanwhile
// happens between two of the helper's own steps. Made only once the stop has taken effect in every
// thread (or the helper has already ended).
class HeldHelper {
public:
    explicit HeldHelper(pid_t pid) : pid_(pid) {
        if (::kill(pid_, SIGSTOP) != 0)
            throw std::runtime_error("cannot stop the helper");
        siginfo_t info{};
        int result;
        do
            result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT);
        while (result != 0 && errno == EINTR);
        if (result != 0)
            throw std::runtime_error("cannot wait for the helper to stop");
    }
    ~HeldHelper() { ::kill(pid_, SIGCONT); }
    HeldHelper(const HeldHelper&) = delete;
    HeldHelper& operator=(const HeldHelper&) = delete;

private:
    pid_t pid_;
};

// Files of the attacker's own, named and sized as a payload folder's entries, in a folder of its own.
std::string lookAlikeOf(const std::string& folder, const RootFolder& holder) {
    const std::string copy = holder.mkdir("nobody's");
    giveTo(copy, Account::named(ATTACKER), 0755);
    TempDir scratch;
    std::vector<testsupport::PayloadEntry> entries;
    for (const auto& entry : testsupport::payloadEntries(REQUIRED, scratch / "payload.zip"))
        if (entry.name.starts_with(folder + "/"))
            entries.push_back(entry);
    if (entries.empty())
        throw std::runtime_error("the payload has no folder " + folder);
    const bool made = testsupport::asUser(ATTACKER, [&] {
        for (const auto& entry : entries) {
            const std::string at = copy + "/" + entry.name;
            if (entry.name.ends_with("/")) {
                if (::mkdir(at.c_str(), 0755) != 0)
                    return false;
            } else if (entry.link) {
                // Somewhere of the attacker's choosing; a link's size is not what is checked.
                if (::symlink(std::string(entry.size, 'l').c_str(), at.c_str()) != 0)
                    return false;
            } else {
                std::ofstream out(at, std::ios::binary);
                out << std::string(entry.size, 'n');
                if (!out.flush())
                    return false;
            }
        }
        return true;
    });
    if (!made)
        throw std::runtime_error(std::string(ATTACKER) + " cannot make its copy in " + copy);
    return copy + "/" + folder;
}

TEST_F(RootDamageTest, AFolderWhereThePayloadHasAFileFailsTheRun) {
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    const std::string readMe = p + "/Read Me 1.8.0.txt";
    ASSERT_TRUE(testsupport::asUser(ATTACKER, [&] { return ::mkdir(readMe.c_str(), 0755) == 0; }));

    HelperRun run = runHelper(planTasks(InstallType::Upgrade, p, false));

    EXPECT_TRUE(run.ended) << told(run);
    EXPECT_TRUE(failed(run)) << told(run);
    EXPECT_NE(run.errorOutput.find("Verify failed on " + readMe + ": not a file"), std::string::npos)
        << told(run);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(readMe)));
}

// The attacker waits until the extraction is over, then exchanges the payload's "maps" folder for a
// link to a look-alike of its own. The helper is held still while it does, at the status that ends
// the extraction; a round counts only when the helper was held before it could verify, which the
// temporary zip still being there shows (it is removed after the last owner change, before
// verification).
TEST_F(RootDamageTest, AFolderExchangedForALinkToALookAlikeAfterExtractionFailsTheRun) {
    constexpr int ROUNDS = 10;
    bool heldInTime = false;
    for (int round = 0; round < ROUNDS && !heldInTime; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        RootFolder parent, holder;
        const std::string p = existingInstallation(parent.path());
        const std::string maps = p + "/maps", lookAlike = lookAlikeOf("maps", holder);
        const std::string planted = p + "/.maps";
        bool exchanged = false;

        HelperRun run = runHelper(planTasks(InstallType::Upgrade, p, false),
                                  [&](install::utils::Process& helper, const std::string& record) {
                                      if (record != "D Changing file permissions")
                                          return;
                                      auto* child = dynamic_cast<ChildProcess*>(&helper);
                                      if (!child)
                                          return;
                                      HeldHelper held(child->pid());
                                      heldInTime = !testsupport::temporaryZips().empty();
                                      if (!heldInTime)
                                          return;
                                      exchanged = testsupport::asUser(ATTACKER, [&] {
                                          return ::symlink(lookAlike.c_str(), planted.c_str()) == 0 &&
                                                 ::renameat2(AT_FDCWD, planted.c_str(), AT_FDCWD,
                                                             maps.c_str(), RENAME_EXCHANGE) == 0;
                                      });
                                  });

        EXPECT_FALSE(run.privileged) << "a helper with administrator rights cannot be held";
        if (!heldInTime)
            continue;
        ASSERT_TRUE(exchanged) << ATTACKER << " could not exchange " << maps;
        EXPECT_TRUE(fs::is_symlink(maps));
        EXPECT_TRUE(run.ended) << told(run);
        EXPECT_TRUE(failed(run)) << told(run);
        EXPECT_NE(run.errorOutput.find("Verify failed on " + maps + "/: not a folder"), std::string::npos)
            << told(run);
    }
    EXPECT_TRUE(heldInTime) << "the helper had verified before it was held, in every round";
}

} // namespace
