// The helper as root where a POSIX access ACL, not the mode bits, decides who else may change a folder
// on the installation's path: a folder shared with a group through its ACL, or one that names another
// user, is a folder others may write, and a link planted there is never followed. ACLs that let no one
// else write leave an administrator's link working.

#include "RootConfinementFixture.h"
#include "support/AccessAcl.h"
#include "support/AsNobody.h"
#include "support/TemporaryGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testsupport::rootattack;

class RootAclTest : public RootAttackTest {};

const Account ROOT{0, 0};

// Whether the attacker, in every group it belongs to, can make a link at `at`.
bool attackerLinks(const std::string& target, const std::string& at) {
    return testsupport::asAccount(testsupport::Account::inItsGroups(ATTACKER),
                                  [&] { return ::symlink(target.c_str(), at.c_str()) == 0; });
}

TEST_F(RootAclTest, InstallationFolderLinkInAFolderOthersMayWriteThroughItsAclFailsTheFirstTask) {
    testsupport::TemporaryGroup share(ATTACKER);
    if (!share.gid())
        GTEST_SKIP() << "cannot make a group with the attacker in it";
    struct Case {
        const char* what;
        const Account& owner;
        std::string entries;
    };
    const Case cases[] = {
        {"the installing user's games folder shared with a group the attacker is in", installingUser(),
         "g:" + share.name() + ":rwx"},
        {"root's folder that grants write to the attacker", ROOT, std::string("u:") + ATTACKER + ":rwx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Victim victim;
        RootFolder parent;
        const std::string games = parent.mkdir("Games");
        giveTo(games, c.owner, 0755);
        testsupport::modifyAccessAcl(games, c.entries);
        const std::string p = games + "/Vorn II";
        ASSERT_TRUE(attackerLinks(victim.path(), p));

        HelperRun run = runHelper(planTasks(InstallType::FromCd, p, false));

        victim.expectUnchanged();
        expectFailedAtTheFirstTask(run, p);
    }
}

TEST_F(RootAclTest, AdministratorsLinkIsFollowedWhereTheAclLetsNoOneElseWrite) {
    testsupport::TemporaryGroup installers(INSTALLING_USER);
    if (!installers.gid())
        GTEST_SKIP() << "cannot make a group with the installing user in it";
    const std::string attacker = ATTACKER;
    const std::string cases[] = {
        "u:" + attacker + ":r-x",
        std::string("u:") + INSTALLING_USER + ":rwx",
        "g:" + installers.name() + ":rwx",
        "u:" + attacker + ":rwx,m::r-x",
    };
    for (const std::string& entries : cases) {
        SCOPED_TRACE(entries);
        // As "/opt/Vorn II" leading to another disk, in a folder whose ACL names others.
        RootFolder applications, disk;
        const std::string target = disk.mkdir("Vorn II");
        fs::permissions(target, fs::perms(0755));
        testsupport::modifyAccessAcl(applications.path(), entries);
        const std::string p = applications / "Vorn II";
        fs::create_symlink(target, p);
        ASSERT_FALSE(attackerLinks(target, applications / "planted")) << "the attacker may write the folder";

        HelperRun run = runHelper(planTasks(InstallType::FromCd, p, false));

        expectSucceeded(run);
        EXPECT_TRUE(fs::is_symlink(p));
        testsupport::expectInstalled(REQUIRED, target, installingUser().uid, 0777);
    }
}

} // namespace
