// The helper as root over a tree that every local user may change (the installation gets mode 777):
// links planted and swapped while it works, special files in place of tag files, a damaged payload,
// task lists that would cut a path short. Whatever the attacker does, a folder of root's outside the
// tree stays exactly as it was; ordinary installations for the installing user still succeed.

#include "RootConfinementFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace testsupport::rootattack;

class RootConfinementTest : public RootAttackTest {};

TEST_F(RootConfinementTest, RemovalNeverDeletesThroughAPlantedLink) {
    // Named as earlier releases' plug-ins and preferences are, which an upgrade removes.
    Victim victim(
        {{"KTU_Classic", "root's"}, {"PlayVorn", "root's"}, {"PlayVorn Plugin v1.2.1/x", "root's"}});
    RootFolder parent;
    const std::string p = existingInstallation(parent.path());
    plantLink(victim.path(), p + "/plugins");
    plantLink(victim.path(), p + "/preferences");

    HelperRun run = runHelper(planTasks(InstallType::Upgrade, p, false));

    EXPECT_TRUE(run.ended) << told(run);
    victim.expectUnchanged();
}

TEST_F(RootConfinementTest, CopyNeverWritesThroughAPlantedTagsLink) {
    Victim victim;
    RootFolder parent;
    const std::string p = parent.mkdir("Vorn II");
    giveTo(p, installingUser(), 0777);
    plantLink(victim.path(), p + "/tags");

    HelperRun run = runHelper(planTasks(InstallType::FromCd, p, false));

    EXPECT_TRUE(run.ended) << told(run);
    victim.expectUnchanged();
    // The tag files have nowhere to go; a run that says otherwise must have put them in a folder.
    if (!failed(run)) {
        EXPECT_FALSE(fs::is_symlink(p + "/tags"));
        for (const auto& name : InstallPlan::TAG_FILES)
            EXPECT_TRUE(fs::is_regular_file(p + "/tags/" + name)) << name;
    }
}

TEST_F(RootConfinementTest, OwnerAndModeNeverReachTheVictimThroughSwappedFolders) {
    Victim victim(namedAsDeepPayloadEntries());
    std::vector<std::string> folders{"tags"};
    for (const auto& payload : {REQUIRED, TOOLS})
        for (auto& folder : payloadFolders(payload))
            folders.push_back(std::move(folder));
    // A first installation: every folder is made by the helper and opened to others as it goes.
    expectVictimSurvivesRaces(victim, [&](const std::string& parent) {
        const std::string p = parent + "/Vorn II";
        return RaceRound{planTasks(InstallType::FromCd, p, true), InstallPlan::filesUnder(p, folders),
                         std::nullopt};
    });
}

TEST_F(RootConfinementTest, ExtractionNeverWritesThroughAFolderSwappedForALink) {
    Victim victim(namedAsDeepPayloadEntries());
    const std::vector<std::string> folders = payloadFolders(REQUIRED);
    // An earlier release's folders wait for the payload; the new application's folder appearing
    // shows that the extraction has begun.
    expectVictimSurvivesRaces(victim, [&](const std::string& parent) {
        const std::string p = existingInstallation(parent);
        for (const auto& folder : folders) {
            if (folder.find('/') != std::string::npos || folder == "Vorn II.app")
                continue;
            fs::create_directory(p + "/" + folder);
            giveTo(p + "/" + folder, installingUser(), 0777);
        }
        return RaceRound{planTasks(InstallType::Upgrade, p, false), InstallPlan::filesUnder(p, folders),
                         p + "/Vorn II.app"};
    });
}

TEST_F(RootConfinementTest, LastOwnerAndModeTasksNeverReachTheVictimThroughASwappedTagsFolder) {
    Victim victim;
    expectVictimSurvivesRaces(victim, [&](const std::string& parent) {
        const std::string p = existingInstallation(parent);
        const TaskList plan = planTasks(InstallType::Upgrade, p, false);
        // The installation folder and then its "tags", again and again, so that one round gives the
        // race many windows.
        TaskList tasks;
        for (int i = 0; i < 25; ++i)
            tasks.insert(tasks.end(), plan.end() - 2, plan.end());
        return RaceRound{tasks, {p + "/tags"}, std::nullopt};
    });
}

TEST_F(RootConfinementTest, EscalationWalksJudgeALinkByTheFolderThatHoldsIt) {
    RootFolder roots;
    const std::string rootsFolder = roots.mkdir("folder");
    const std::string rootsFile = roots.write("file", "root's");
    fs::permissions(roots.write("folder/file", "root's"), fs::perms(0644));
    fs::permissions(rootsFolder, fs::perms(0755));
    fs::permissions(rootsFile, fs::perms(0644));
    enum class Planted { LinkToRootsFolder, LinkToRootsFile, RootsFolder };
    enum class Walk { Unpacking, Removal };
    struct Case {
        const char* what;
        const char* name; // in the installation
        Planted planted;
        Walk walk;
        bool escalates;
    };
    const Case cases[] = {
        {"a link where the payload puts a folder", "plugins", Planted::LinkToRootsFolder, Walk::Unpacking,
         false},
        {"a link to a file of root's", "Read Me 1.8.0.txt", Planted::LinkToRootsFile, Walk::Unpacking, false},
        {"a link among the files to remove", "metaservers", Planted::LinkToRootsFolder, Walk::Removal, false},
        {"a link to a file of root's among them", "SMACKW32.DLL", Planted::LinkToRootsFile, Walk::Removal,
         false},
        // The same places really holding root's folder: there the user cannot write.
        {"a folder of root's where the payload writes", "plugins", Planted::RootsFolder, Walk::Unpacking,
         true},
        {"a folder of root's among the files to remove", "metaservers", Planted::RootsFolder, Walk::Removal,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RootFolder parent;
        const std::string p = existingInstallation(parent.path());
        const std::string planted = p + "/" + c.name;
        if (c.planted == Planted::RootsFolder) {
            fs::permissions(parent.write("Vorn II/" + std::string(c.name) + "/file", "root's"),
                            fs::perms(0644));
            fs::permissions(planted, fs::perms(0755));
        } else {
            plantLink(c.planted == Planted::LinkToRootsFile ? rootsFile : rootsFolder, planted);
        }
        std::shared_ptr<InstallTask> task;
        if (c.walk == Walk::Unpacking)
            task = std::make_shared<UnpackPayloadTask>(REQUIRED, p, INSTALLING_USER, InstallPlan::MODE);
        else
            task = std::make_shared<DeleteFilesTask>(InstallPlan::filesUnder(p, InstallPlan::LEGACY_FILES));

        std::string lines;
        bool escalates = testsupport::asUser(
            INSTALLING_USER, [&] { return task->mustEscalate(); }, &lines);

        EXPECT_EQ(escalates, c.escalates) << lines;
    }
}

TEST_F(RootConfinementTest, CopyTakesOnlyRegularFilesFromTheCd) {
    RootFolder secrets;
    const std::string secret = "root's secret 7f3a9c0e";
    const std::string secretFile = secrets.write("secret", secret);
    fs::permissions(secretFile, fs::perms(0600));
    const auto limit = std::chrono::seconds(30);
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> make;
    };
    const Case cases[] = {
        {"a link to a file only root may read",
         [&](const std::string& at) { fs::create_symlink(secretFile, at); }},
        {"a FIFO no one writes", [](const std::string& at) { ::mkfifo(at.c_str(), 0666); }},
        {"a link to an endless device", [](const std::string& at) { fs::create_symlink("/dev/zero", at); }},
    };
    const std::string special = InstallPlan::TAG_FILES[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RootFolder holder;
        // A small file system of its own, so that a copy without end stops at its size.
        testsupport::PrivateMount small("tmpfs", holder.path(), 0, "size=8m,mode=0755");
        if (!small.mounted())
            GTEST_SKIP() << small.error();
        const std::string p = existingInstallation(holder.path());
        // The tag file the copy replaces belongs to another user and is open to everyone.
        giveTo(p + "/tags/" + special, Account::named("bin"), 0666);
        // The CD is a folder of the attacker's, which the user chose.
        RootFolder cdHolder;
        const std::string cd = cdHolder.mkdir("Vorn II CD"), cdTags = cdHolder.mkdir("Vorn II CD/tags");
        for (const auto& name : InstallPlan::TAG_FILES) {
            if (name == special)
                c.make(cdTags + "/" + name);
            else
                fs::copy_file(DEMO_CD + "/tags/" + name, cdTags + "/" + name);
            giveTo(cdTags + "/" + name, Account::named(ATTACKER), 0644);
        }
        giveTo(cdTags, Account::named(ATTACKER), 0755);
        giveTo(cd, Account::named(ATTACKER), 0755);
        TaskList copy{std::make_shared<CopyFilesTask>(InstallPlan::filesUnder(cdTags, InstallPlan::TAG_FILES),
                                                      p + "/tags")};

        HelperRun run = runHelper(copy, nullptr, limit);

        EXPECT_FALSE(run.timedOut) << "the helper was still copying after " << limit.count() << " s";
        EXPECT_TRUE(run.ended) << told(run);
        for (const auto& file : regularFilesUnder(holder.path())) {
            EXPECT_LT(fs::file_size(file), 4096U) << file;
            EXPECT_THAT(testsupport::readFile(file), Not(HasSubstr(secret))) << file;
        }
    }
}

TEST_F(RootConfinementTest, EntryThatFailsItsCrcIsNotLeftAndTheRunFails) {
    TempDir build;
    const std::string damaged = "maps/Damaged.map";
    const std::string payload = payloadWithDamagedEntry(build, damaged);
    RootFolder parent;
    const std::string p = parent / "Vorn II";
    TaskList tasks{std::make_shared<CreateDirectoryTask>(p, false),
                   std::make_shared<UnpackPayloadTask>(payload, p, INSTALLING_USER, InstallPlan::MODE),
                   std::make_shared<SetOwnerAndModeTask>(p, INSTALLING_USER, InstallPlan::MODE)};

    HelperRun run = runHelper(tasks);

    EXPECT_TRUE(run.ended) << told(run);
    ASSERT_GE(run.records.size(), 2U) << told(run);
    EXPECT_THAT(std::vector<std::string>(run.records.end() - 2, run.records.end()), ElementsAre("F", "$"))
        << told(run);
    EXPECT_FALSE(fs::exists(fs::symlink_status(p + "/" + damaged))) << "the damaged entry was left in place";
}

TEST_F(RootConfinementTest, FoldersTheHelperMakesAreClosedToOthersWhateverTheCallersUmask) {
    RootFolder parent;
    const std::string p = parent / "Vorn II", saved = p + "/Saved Games", deep = saved + "/Campaigns";
    TaskList tasks{std::make_shared<CreateDirectoryTask>(p, false),
                   std::make_shared<CreateDirectoryTask>(deep, true)};

    HelperRun run;
    {
        CallerUmask open(0);
        run = runHelper(tasks);
    }

    expectSucceeded(run);
    for (const auto& folder : {p, saved, deep})
        testsupport::expectOwnerAndMode(folder, 0, 0755);
}

TEST_F(RootConfinementTest, TaskListPathHoldingAZeroIsRefused) {
    Victim victim;
    RootFolder parent;
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::shared_ptr<InstallTask> task;
    };
    const Case cases[] = {
        {"a folder to make", std::make_shared<CreateDirectoryTask>(parent / "made\0/Vorn II"s, false)},
        {"a file to remove", std::make_shared<DeleteFilesTask>(
                                 std::vector<std::string>{victim.path() + "/notes.txt\0/Vorn II"s})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TaskList tasks{c.task};
        ASSERT_THAT(TaskListWriter().text(tasks), HasSubstr(" c0 ")) << "the list carries the zero";
        // Started and given the list directly: what the interface would ask the tasks first plays no part.
        auto helper = install::utils::ChildProcess::start({VORN_BUNDLE_EXECUTABLE, "-helper"});
        TaskListWriter().write(tasks, helper->getOutputStream());

        HelperRun run = testsupport::readHelper(std::move(helper));

        EXPECT_THAT(run.records, IsEmpty());
        ASSERT_TRUE(run.exitStatus);
        EXPECT_NE(*run.exitStatus, 0);
    }
    EXPECT_FALSE(fs::exists(parent / "made"));
    victim.expectUnchanged();
}

TEST_F(RootConfinementTest, InstallationFolderLinkInAFolderOthersMayWriteFailsTheFirstTask) {
    Victim victim;
    RootFolder parent;
    const std::string shared = parent.mkdir("Shared");
    fs::permissions(shared, fs::perms(0777));
    const std::string p = shared + "/Vorn II";
    plantLink(victim.path(), p);

    HelperRun run = runHelper(planTasks(InstallType::FromCd, p, false));

    victim.expectUnchanged();
    expectFailedAtTheFirstTask(run, p);
}

TEST_F(RootConfinementTest, AdministratorsLinkForTheInstallationFolderIsFollowed) {
    // As "/opt/Vorn II" leading to another disk: a link of root's in a folder only root may write.
    RootFolder applications, disk;
    const std::string target = disk.mkdir("Vorn II");
    fs::permissions(target, fs::perms(0755));
    const std::string p = applications / "Vorn II";
    fs::create_symlink(target, p);

    HelperRun run = runHelper(planTasks(InstallType::FromCd, p, false));

    expectSucceeded(run);
    EXPECT_TRUE(fs::is_symlink(p));
    testsupport::expectInstalled(REQUIRED, target, installingUser().uid, 0777);
    for (const auto& name : InstallPlan::TAG_FILES)
        EXPECT_TRUE(fs::is_regular_file(target + "/tags/" + name)) << name;
}

TEST_F(RootConfinementTest, InstallationsForTheInstallingUserSucceed) {
    struct Case {
        const char* what;
        InstallType type;
    };
    const Case cases[] = {
        {"from the CD", InstallType::FromCd},
        {"an upgrade", InstallType::Upgrade},
        {"the map tools alone", InstallType::ToolsOnly},
    };
    const uid_t owner = installingUser().uid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RootFolder parent;
        const std::string p =
            c.type == InstallType::FromCd ? parent / "Vorn II" : existingInstallation(parent.path());

        HelperRun run = runHelper(planTasks(c.type, p, true));

        expectSucceeded(run);
        if (c.type != InstallType::ToolsOnly) {
            EXPECT_GT(testsupport::expectInstalled(REQUIRED, p, owner, 0777), 0);
            // A framework's links are links, as the archive holds them.
            EXPECT_EQ(
                fs::read_symlink(p + "/Vorn II.app/Contents/Frameworks/OpenPlay.framework/Versions/Current"),
                "A");
        }
        testsupport::expectInstalled(TOOLS, p, owner, 0777);
        testsupport::expectOwnerAndMode(p, owner, 0777);
        testsupport::expectOwnerAndMode(p + "/tags", owner, 0777);
    }
}

} // namespace
