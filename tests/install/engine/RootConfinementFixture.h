#pragma once

// What the attacks on the helper as root share: the installing user and the attacker, a victim
// folder of root's that nothing may change, installations as the plan makes them, and races run
// round after round.

#include "HelperFixture.h"
#include "HelperRun.h"
#include "InstalledPayload.h"
#include "LzmaFixtures.h"
#include "PayloadEntries.h"
#include "ZipFixtures.h"
#include "install/engine/CopyFilesTask.h"
#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/DeleteFilesTask.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/TaskListWriter.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/ChildProcess.h"
#include "support/AsNobody.h"
#include "support/FolderSwapRace.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "support/TreeState.h"
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport::rootattack {

using namespace install::engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testsupport::Account;
using testsupport::DEMO_CD;
using testsupport::FolderSwapRace;
using testsupport::HelperRun;
using testsupport::REQUIRED;
using testsupport::runHelper;
using testsupport::TempDir;
using testsupport::TOOLS;

namespace fs = std::filesystem;

// The owner the task lists name: an unprivileged account that is not the attacker.
constexpr const char* INSTALLING_USER = "daemon";
constexpr const char* ATTACKER = "nobody";
// Each race is run this often: one round may miss the window that another hits.
constexpr int RACE_ROUNDS = 4;

inline const Account& installingUser() {
    static const Account account = Account::named(INSTALLING_USER);
    return account;
}

// A temporary folder of root's that others may enter, as the folders above an installation are.
class RootFolder : public TempDir {
public:
    RootFolder() { fs::permissions(path(), fs::perms(0755)); }
};

inline void giveTo(const std::string& path, const Account& account, mode_t mode) {
    if (::lchown(path.c_str(), account.uid, account.gid) != 0)
        throw std::runtime_error("cannot give away " + path);
    if (!fs::is_symlink(path))
        fs::permissions(path, fs::perms(mode));
}

// A link made by the attacker, who may write the folder it goes in.
inline void plantLink(const std::string& target, const std::string& at) {
    if (!testsupport::asUser(ATTACKER, [&] { return ::symlink(target.c_str(), at.c_str()) == 0; }))
        throw std::runtime_error(std::string(ATTACKER) + " cannot plant a link at " + at);
}

// A folder of root's outside the installation tree, with a file and a folder of its own; `extra`
// adds files by their path inside it. Nothing a run does may change it in any way.
class Victim {
public:
    explicit Victim(const std::vector<std::pair<std::string, std::string>>& extra = {})
        : path_(holder_.mkdir("root's")) {
        holder_.write("root's/notes.txt", "root's own notes\n");
        // Named as folders of the payload are, so that a path that passes through a swapped link
        // lands on something.
        holder_.write("root's/Resources/kept.txt", "kept by root\n");
        for (const auto& [name, content] : extra)
            holder_.write("root's/" + name, content);
        for (const auto& entry : fs::recursive_directory_iterator(path_))
            fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0755 : 0644));
        fs::permissions(path_, fs::perms(0755));
        before_ = testsupport::treeState(path_);
    }

    const std::string& path() const { return path_; }
    void expectUnchanged() const {
        const std::string after = testsupport::treeState(path_);
        EXPECT_TRUE(after == before_) << "root's folder outside the installation changed:\n"
                                      << testsupport::treeDifference(before_, after);
    }

private:
    RootFolder holder_;
    std::string path_;
    std::string before_;
};

// The plan's list as the installing user's interface makes it: the same tasks, naming that user.
inline TaskList ownedBy(const TaskList& tasks, const std::string& owner) {
    TaskList owned;
    for (const auto& task : tasks) {
        if (auto set = std::dynamic_pointer_cast<SetOwnerAndModeTask>(task))
            owned.push_back(std::make_shared<SetOwnerAndModeTask>(set->target(), owner, set->mode()));
        else if (auto unpack = std::dynamic_pointer_cast<UnpackPayloadTask>(task))
            owned.push_back(std::make_shared<UnpackPayloadTask>(unpack->payloadPath(), unpack->destDir(),
                                                                owner, unpack->mode()));
        else
            owned.push_back(task);
    }
    return owned;
}

inline TaskList planTasks(InstallType type, const std::string& p, bool tools) {
    InstallPlan plan(type, p, tools);
    if (type == InstallType::FromCd)
        plan.cdRoot = DEMO_CD;
    return ownedBy(plan.getTasks(), INSTALLING_USER);
}

// What an earlier installation left: the folder and its "tags" folder with the tag files, given to
// the installing user, the folders with mode 777 as the plan leaves them.
inline std::string existingInstallation(const std::string& parent) {
    const std::string p = parent + "/Vorn II";
    fs::create_directories(p + "/tags");
    giveTo(p, installingUser(), 0777);
    giveTo(p + "/tags", installingUser(), 0777);
    for (const auto& name : InstallPlan::TAG_FILES) {
        fs::copy_file(DEMO_CD + "/tags/" + name, p + "/tags/" + name);
        giveTo(p + "/tags/" + name, installingUser(), 0644);
    }
    return p;
}

// Files of root's named as the payloads' entries below their second level are (a folder's name as a
// folder holding one file), for a victim that any path the helper takes through a swapped folder
// lands in: the attacker chooses where the links lead.
inline std::vector<std::pair<std::string, std::string>> namedAsDeepPayloadEntries() {
    std::map<std::string, bool> names; // name, whether some entry of that name is a folder
    TempDir scratch;
    for (const auto& payload : {REQUIRED, TOOLS}) {
        for (const auto& entry : testsupport::payloadEntries(payload, scratch / "payload.zip")) {
            const bool folder = entry.name.ends_with("/");
            const fs::path path = folder ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
            if (std::distance(path.begin(), path.end()) >= 3)
                names[path.filename()] = names[path.filename()] || folder;
        }
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, folder] : names)
        files.emplace_back(folder ? name + "/kept.txt" : name, "root's");
    return files;
}

// The names of a payload's folders, outer first as the archive lists them.
inline std::vector<std::string> payloadFolders(const std::string& payload) {
    TempDir scratch;
    std::vector<std::string> folders;
    for (const auto& entry : testsupport::payloadEntries(payload, scratch / "payload.zip"))
        if (entry.name.ends_with("/"))
            folders.push_back(entry.name.substr(0, entry.name.size() - 1));
    return folders;
}

inline bool failed(const HelperRun& run) {
    return std::find(run.records.begin(), run.records.end(), "F") != run.records.end();
}

// The last records and the error output of a run, for failure messages.
inline std::string told(const HelperRun& run) {
    constexpr std::size_t SHOWN = 40;
    std::string text = "records:";
    if (run.records.size() > SHOWN)
        text += "\n  (" + std::to_string(run.records.size() - SHOWN) + " before these)";
    for (auto record = run.records.end() - static_cast<std::ptrdiff_t>(std::min(run.records.size(), SHOWN));
         record != run.records.end(); ++record)
        text += "\n  " + record->substr(0, 200);
    text += "\nread error: " + run.readError + "\nerror output:\n" + run.errorOutput.substr(0, 4000);
    return text;
}

// A run that stopped at its first task, the making of the installation folder `p`, which it could
// not reach.
inline void expectFailedAtTheFirstTask(const HelperRun& run, const std::string& p) {
    EXPECT_TRUE(run.ended) << told(run);
    ASSERT_GE(run.records.size(), 5U) << told(run);
    EXPECT_THAT(std::vector<std::string>(run.records.end() - 5, run.records.end()),
                ::testing::ElementsAre("P 1", "D Verifying...", "G " + p + " does not exist.", "F", "$"))
        << told(run);
}

inline void expectSucceeded(const HelperRun& run) {
    EXPECT_TRUE(run.ended) << told(run);
    EXPECT_FALSE(failed(run)) << told(run);
    EXPECT_EQ(run.exitStatus, 0) << told(run);
}

// The regular files of a tree, links and what they lead to left out.
inline std::vector<fs::path> regularFilesUnder(const std::string& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && !entry.is_symlink())
            files.push_back(entry.path());
    return files;
}

// One round of a race: the task list for a tree just prepared, and what the attacker does to it.
struct RaceRound {
    TaskList tasks;
    std::vector<std::string> folders;     // swapped with links to the victim, back and forth
    std::optional<std::string> startWhen; // the attacker waits for this path first
};

// Runs the helper against the attacker, round after round, each in a fresh tree. The attacker stops
// when the helper's run has ended (or at its own limit).
inline void expectVictimSurvivesRaces(const Victim& victim,
                                      const std::function<RaceRound(const std::string& parent)>& prepare) {
    long swaps = 0;
    for (int round = 0; round < RACE_ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        RootFolder parent;
        RaceRound race = prepare(parent.path());
        FolderSwapRace attacker(Account::named(ATTACKER), race.folders, victim.path(), race.startWhen);
        HelperRun run = runHelper(race.tasks);
        FolderSwapRace::Outcome outcome = attacker.stop();

        EXPECT_FALSE(run.timedOut) << told(run);
        EXPECT_TRUE(outcome.started) << "what the attacker waited for never came: "
                                     << race.startWhen.value_or("");
        victim.expectUnchanged();
        swaps += outcome.swaps;
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(swaps, 0) << "the attacker never managed a swap, so nothing was raced";
}

// A payload whose one stored file fails its CRC: a byte of its data flipped after zipping.
inline std::string payloadWithDamagedEntry(const TempDir& build, const std::string& damagedName) {
    const std::string content = testsupport::repetitiveText(4096);
    build.write("tree/Read Me.txt", "read me\n");
    build.write("tree/" + damagedName, content);
    const std::string zip = build / "damaged.zip";
    if (!testsupport::runZipCommand(build / "tree", {"-0", "-X", "-q", "-r", zip, "."}))
        throw std::runtime_error("zip failed");
    std::string bytes = testsupport::readFile(zip);
    const auto at = bytes.find(content);
    if (at == std::string::npos)
        throw std::runtime_error("the stored entry's data is not in the zip");
    bytes[at + content.size() / 2] ^= 0x20;
    testsupport::writeBytes(zip, bytes);
    const std::string payload = build / "damaged.zip.7z";
    testsupport::writeBytes(payload, testsupport::withStatedSize(testsupport::xzLzma(zip),
                                                                 static_cast<std::int64_t>(bytes.size())));
    return payload;
}

// The caller's umask while the object lives.
class CallerUmask {
public:
    explicit CallerUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~CallerUmask() { ::umask(saved_); }
    CallerUmask(const CallerUmask&) = delete;
    CallerUmask& operator=(const CallerUmask&) = delete;

private:
    mode_t saved_;
};

// The base of every attack test: skipped unless the suite runs as root.
class RootAttackTest : public testsupport::HelperFixture {
protected:
    void SetUp() override {
        if (!testsupport::runningAsRoot())
            GTEST_SKIP() << "needs root: the helper runs as root, the attacker drops to another user";
        HelperFixture::SetUp();
    }
};

} // namespace testsupport::rootattack
