// The removal of a tree through descriptors, in this process: trees deeper than the removal goes,
// folders wider than one listing batch, entries that stay where they are (mount points), links in
// every place, and, as root, a user who swaps a folder inside the tree for a link to root's folder
// while the removal runs.

#include "install/fileops/TreeRemover.h"
#include "install/fileops/FolderLevels.h"
#include "install/fileops/FolderNames.h"
#include "platform/fs/Descriptor.h"
#include "support/AsNobody.h"
#include "support/BindMount.h"
#include "support/CaptureStderr.h"
#include "support/FolderChain.h"
#include "support/FolderSwapRace.h"
#include "support/PollUntil.h"
#include "support/PrivateMount.h"
#include "support/TempDir.h"
#include "support/TreeState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using install::fileops::FolderLevels;
using install::fileops::FolderNames;
using install::fileops::TreeRemover;
using platform::fs::Descriptor;
using ::testing::HasSubstr;
using testsupport::TempDir;

namespace fs = std::filesystem;

// Removes `name` of `folder` as the file operation runner does: through the folder's descriptor,
// the entry's path as its label.
bool removeIn(const std::string& folder, const std::string& name) {
    Descriptor parent(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent)
        throw std::runtime_error("cannot open " + folder);
    return TreeRemover(parent.get(), name, folder + "/" + name).remove();
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        found.push_back(text.substr(start));
    return found;
}

// A removal in a forked child whose error output is read as it comes. One that would try an entry
// it cannot remove again and again writes its line again and again; it is ended at the first line
// past `mostLines`, so that the test fails where it would otherwise never end.
struct WatchedRemoval {
    bool ended = false; // on its own, within its lines
    bool removed = false;
    std::string errors;
};

WatchedRemoval removeWatched(const std::string& folder, const std::string& name, std::size_t mostLines) {
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(errorPipe[1], STDERR_FILENO);
        int status = 4;
        try {
            status = removeIn(folder, name) ? 0 : 1;
        } catch (...) {
        }
        ::_exit(status);
    }
    ::close(errorPipe[1]);
    WatchedRemoval watched;
    bool killed = false;
    char buffer[4096];
    for (ssize_t got; (got = ::read(errorPipe[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        watched.errors.append(buffer, static_cast<std::size_t>(got));
        if (!killed && static_cast<std::size_t>(
                           std::count(watched.errors.begin(), watched.errors.end(), '\n')) > mostLines) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(errorPipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    watched.ended = !killed && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    watched.removed = watched.ended && WEXITSTATUS(status) == 0;
    return watched;
}

// Everything in a tree, relative to it, for a message that shows what was left.
std::vector<std::string> entriesUnder(const std::string& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        found.push_back(fs::relative(entry.path(), root));
    return found;
}

// A folder beside the tree that nothing may change.
class Outside {
public:
    explicit Outside(const TempDir& dir) : path_(dir.mkdir("outside")) {
        dir.write("outside/notes.txt", "notes\n");
        dir.write("outside/Resources/kept.txt", "kept\n");
        before_ = testsupport::treeState(path_);
    }
    const std::string& path() const { return path_; }
    void expectUnchanged() const {
        const std::string after = testsupport::treeState(path_);
        EXPECT_TRUE(after == before_) << "the folder outside the tree changed:\n"
                                      << testsupport::treeDifference(before_, after);
    }

private:
    std::string path_;
    std::string before_;
};

TEST(TreeRemover, StopsWithOneLinePastTheDepthLimit) {
    struct Case {
        std::size_t levels; // folders below the top
        bool removed;
    };
    for (const Case& c : {Case{TreeRemover::MOST_LEVELS, true}, Case{TreeRemover::MOST_LEVELS + 1, false}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " folders deep");
        TempDir dir;
        const std::string top = dir.mkdir("Vorn II");
        dir.write("Vorn II/readme.txt", "x");
        testsupport::FolderChain chain(top, "a", c.levels);

        testsupport::CaptureStderr capture;
        const bool removed = removeIn(dir.path(), "Vorn II");
        const std::string errors = capture.text();

        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(exists(top), !c.removed);
        if (c.removed)
            EXPECT_EQ(errors, "");
        else
            EXPECT_EQ(errors, "Cannot remove " + top + ": more than " +
                                  std::to_string(TreeRemover::MOST_LEVELS) + " folders deep; stopping\n");
    }
}

TEST(TreeRemover, RemovesFoldersWiderThanABatchAndDeeperThanTheDescriptorsItKeeps) {
    TempDir dir;
    dir.mkdir("Vorn II");
    // Wide: three batches and more of files, and folders with files of their own.
    for (std::size_t i = 0; i < 3 * FolderNames::BATCH + 5; ++i)
        dir.write("Vorn II/file " + std::to_string(i), "x");
    for (std::size_t i = 0; i < FolderNames::BATCH + 3; ++i)
        dir.write("Vorn II/folder " + std::to_string(i) + "/inner/file", "y");
    // Deep, with something beside the chain at every level, so that the removal comes back up past
    // the folders whose descriptors it let go of and must find them again.
    std::string level = dir.mkdir("Vorn II/deep");
    for (std::size_t depth = 0; depth < 3 * FolderLevels::HELD; ++depth) {
        dir.write(fs::relative(level, dir.path()).string() + "/beside/file", "z");
        dir.write(fs::relative(level, dir.path()).string() + "/file", "z");
        level += "/d";
        fs::create_directory(level);
    }

    testsupport::CaptureStderr capture;
    EXPECT_TRUE(removeIn(dir.path(), "Vorn II"));
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(exists(dir / "Vorn II"));
}

TEST(TreeRemover, EntriesLeftInPlaceAreTriedOnceAndEverythingElseGoes) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    TempDir dir;
    Outside outside(dir);
    const std::string top = dir.mkdir("Vorn II");
    const std::string mounted = dir.mkdir("Vorn II/Saves/mounted");
    const std::string bound = dir.mkdir("Vorn II/bound");
    testsupport::PrivateMount small("tmpfs", mounted, 0, "size=1m,mode=0755");
    if (!small.mounted())
        GTEST_SKIP() << small.error();
    dir.write("Vorn II/Saves/mounted/game.sav", "saved");
    // A folder of the same file system: the device number is the tree's own, only the mount differs.
    testsupport::BindMount binding(outside.path(), bound);
    ASSERT_TRUE(binding.mounted()) << binding.error();
    // Each folder is listed anew after every batch: the mount points come round again and again.
    for (std::size_t i = 0; i < 2 * FolderNames::BATCH; ++i) {
        dir.write("Vorn II/file " + std::to_string(i), "x");
        dir.write("Vorn II/Saves/save " + std::to_string(i), "x");
    }
    dir.write("Vorn II/Saves/folder/file", "x");

    const WatchedRemoval removal = removeWatched(dir.path(), "Vorn II", 10);

    ASSERT_TRUE(removal.ended) << "the removal kept writing lines:\n" << removal.errors.substr(0, 2000);
    EXPECT_FALSE(removal.removed) << "the tree could not be removed whole";
    const std::string line = " in place: a file system is mounted there";
    EXPECT_THAT(lines(removal.errors),
                ::testing::UnorderedElementsAre("Leaving " + mounted + line, "Leaving " + bound + line));
    EXPECT_EQ(testsupport::readFile(mounted + "/game.sav"), "saved");
    outside.expectUnchanged();
    // Only the mount points are left, and the folders that lead to them.
    EXPECT_THAT(entriesUnder(top), ::testing::UnorderedElementsAre(
                                       "Saves", "Saves/mounted", "Saves/mounted/game.sav", "bound",
                                       "bound/notes.txt", "bound/Resources", "bound/Resources/kept.txt"));
}

TEST(TreeRemover, LinksAreRemovedAndNeverFollowed) {
    TempDir dir;
    Outside outside(dir);
    const std::string top = dir.mkdir("Vorn II");
    dir.mkdir("Vorn II/Resources/deeper");
    const std::vector<std::pair<std::string, std::string>> links = {
        {"Vorn II/to a folder", outside.path()},         {"Vorn II/to a file", outside.path() + "/notes.txt"},
        {"Vorn II/Resources/relative", "../../outside"}, {"Vorn II/Resources/deeper/to its parent", ".."},
        {"Vorn II/dangling", dir / "nowhere"},           {"top link", outside.path() + "/Resources"},
    };
    for (const auto& [at, target] : links)
        fs::create_symlink(target, dir / at);

    testsupport::CaptureStderr capture;
    EXPECT_TRUE(removeIn(dir.path(), "Vorn II"));
    // The entry asked for a link itself: the link goes, the folder it leads to stays as it was.
    EXPECT_TRUE(removeIn(dir.path(), "top link"));
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(exists(top));
    EXPECT_FALSE(exists(dir / "top link"));
    outside.expectUnchanged();
}

// The attacker swaps each folder inside the tree with a link to root's folder, back and forth,
// while root removes the tree; the window is the moment between looking at a folder and opening
// it, so the race is run round after round.
TEST(TreeRemover, FolderSwappedForALinkWhileTheRemovalRunsIsNeverEntered) {
    if (!testsupport::runningAsRoot())
        GTEST_SKIP() << "needs root: the removal runs as root, the attacker drops to nobody";
    constexpr int ROUNDS = 400;
    constexpr int FOLDERS = 12;
    const testsupport::Account nobody = testsupport::Account::named("nobody");
    TempDir victimHolder;
    const std::string victim = victimHolder.mkdir("root's");
    for (int i = 0; i < FOLDERS; ++i)
        victimHolder.write("root's/file " + std::to_string(i), "root's own\n");
    victimHolder.write("root's/Resources/kept.txt", "kept by root\n");
    fs::permissions(victimHolder.path(), fs::perms(0755));
    const std::string before = testsupport::treeState(victim);

    long swaps = 0;
    for (int round = 0; round < ROUNDS && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        TempDir holder;
        fs::permissions(holder.path(), fs::perms(0755));
        const std::string top = holder.mkdir("Vorn II");
        std::vector<std::string> folders;
        for (int i = 0; i < FOLDERS; ++i) {
            folders.push_back(holder.mkdir("Vorn II/folder " + std::to_string(i)));
            holder.write("Vorn II/folder " + std::to_string(i) + "/file", "the attacker's\n");
        }
        for (const auto& entry : fs::recursive_directory_iterator(top))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0);
        ASSERT_EQ(::chown(top.c_str(), nobody.uid, nobody.gid), 0);

        testsupport::FolderSwapRace attacker(nobody, folders, victim);
        // Under way once it has its links: every swap from then on is a chance.
        ASSERT_TRUE(testsupport::pollUntil(
            [&] {
                for (const auto& folder : folders) {
                    const auto slash = folder.find_last_of('/');
                    if (!exists(folder.substr(0, slash + 1) + "." + folder.substr(slash + 1) + ".swap"))
                        return false;
                }
                return true;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(0)));
        {
            testsupport::CaptureStderr quiet; // each folder caught as a link says so
            removeIn(holder.path(), "Vorn II");
        }
        swaps += attacker.stop().swaps;

        const std::string after = testsupport::treeState(victim);
        EXPECT_TRUE(after == before) << "root's folder changed:\n"
                                     << testsupport::treeDifference(before, after);
    }
    EXPECT_GT(swaps, 0) << "the attacker never managed a swap, so nothing was raced";
}

} // namespace
