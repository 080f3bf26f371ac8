#include "install/utils/TreeWalk.h"
#include "install/utils/PathUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using install::utils::PathUtils;
using install::utils::TreeWalk;

namespace {

struct Visit {
    std::string path;
    bool found;
    std::vector<std::string> ancestors;
    bool operator==(const Visit&) const = default;
};

std::vector<Visit> visitsOf(const std::string& top, TreeWalk::Top topLink, const std::string& stopAt = "") {
    std::vector<Visit> visits;
    TreeWalk::walk(top, topLink, [&](const TreeWalk::Entry& entry) {
        visits.push_back({entry.path, entry.status != nullptr, entry.ancestors});
        return entry.path != stopAt;
    });
    return visits;
}

// What a depth first walk in listing order would see, worked out independently from the listings.
void expectedVisits(const std::string& folder, std::vector<std::string> above, std::vector<Visit>& visits) {
    above.push_back(folder);
    for (const auto& name : PathUtils::list(folder)) {
        std::string path = PathUtils::join(folder, name);
        visits.push_back({path, true, above});
        if (::access((path + "/.").c_str(), F_OK) == 0 && name != "link")
            expectedVisits(path, above, visits);
    }
}

class TreeWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("tree/a/one", "1");
        dir.write("tree/a/b/two", "2");
        dir.write("tree/c", "3");
        dir.mkdir("tree/empty");
        dir.write("elsewhere/hidden", "h");
        ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "tree/a/link").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "tree").c_str(), (dir / "top").c_str()), 0);
    }
    testsupport::TempDir dir;
};

TEST_F(TreeWalkTest, VisitsDepthFirstInListingOrderWithoutFollowingLinksBelowTheTop) {
    std::vector<Visit> expected{{dir / "tree", true, {}}};
    expectedVisits(dir / "tree", {}, expected);
    ASSERT_EQ(expected.size(), 8u) << "tree, a, one, b, two, link, c, empty";
    EXPECT_EQ(visitsOf(dir / "tree", TreeWalk::Top::AsLink), expected);
}

TEST_F(TreeWalkTest, TopLinkIsEnteredOnlyWhenFollowed) {
    auto followed = visitsOf(dir / "top", TreeWalk::Top::Followed);
    EXPECT_EQ(followed.size(), 8u);
    EXPECT_EQ(followed.at(1).ancestors, std::vector<std::string>{dir / "top"});
    auto asLink = visitsOf(dir / "top", TreeWalk::Top::AsLink);
    EXPECT_EQ(asLink, (std::vector<Visit>{{dir / "top", true, {}}}));
}

TEST_F(TreeWalkTest, VisitorThatAnswersFalseEndsTheWalkAndTheAnswer) {
    std::string stop = dir / "tree/a/b/two";
    auto visits = visitsOf(dir / "tree", TreeWalk::Top::AsLink, stop);
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(visits.back(), (Visit{stop, true, {dir / "tree", dir / "tree/a", dir / "tree/a/b"}}));
    EXPECT_FALSE(TreeWalk::walk(dir / "tree", TreeWalk::Top::AsLink, [](const auto&) { return false; }));
    EXPECT_TRUE(TreeWalk::walk(dir / "tree", TreeWalk::Top::AsLink, [](const auto&) { return true; }));
}

TEST_F(TreeWalkTest, MissingTopIsVisitedWithoutStatus) {
    EXPECT_EQ(visitsOf(dir / "missing", TreeWalk::Top::Followed),
              (std::vector<Visit>{{dir / "missing", false, {}}}));
}

TEST_F(TreeWalkTest, FolderReachedTwiceIsEnteredOnce) {
    // A followed top that links to a folder inside the tree leads back to it.
    ASSERT_EQ(::symlink((dir / "tree/a").c_str(), (dir / "tree/a/b/up").c_str()), 0);
    auto visits = visitsOf(dir / "tree/a/b/up", TreeWalk::Top::Followed);
    int seenB = 0;
    for (const auto& visit : visits)
        seenB += visit.path.ends_with("/b") ? 1 : 0;
    EXPECT_EQ(seenB, 1);
    EXPECT_EQ(visits.size(), 6u) << "up, one, b, two, up (a link, not entered), link";
}

} // namespace
