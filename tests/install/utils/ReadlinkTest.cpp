/*
 * Checks that Readlink answers with the text stored in a link, byte for byte and without following
 * it, with none for anything else, and with no more than the first 1024 bytes of a long target.
 * The links are made with symlink in a temporary folder.
 */
#include "install/utils/Readlink.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <vector>

using install::utils::Readlink;

namespace {
// symlink does not look at the target, so links to missing places can be made as well.
void link(const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
}
} // namespace

TEST(Readlink, AnswersNoneForWhatIsNotALink) {
    testsupport::TempDir dir;
    std::string file = dir.write("file", "content");
    std::string folder = dir.mkdir("folder");
    for (const std::string& path : {file, folder, dir / "missing", dir / "missing/below", std::string()})
        EXPECT_EQ(Readlink::readlink(path), std::nullopt) << path;
    // The length of 7 keeps the NUL and the "/x" after it; as a C string this would be just
    // "/tmp".
    EXPECT_EQ(Readlink::readlink(std::string("/tmp\0/x", 7)), std::nullopt) << "a path with a NUL byte";
}

TEST(Readlink, GivesTheTargetTextUnfollowed) {
    testsupport::TempDir dir;
    dir.write("real", "x");
    struct Case {
        std::string name;
        std::string target;
    };
    const std::vector<Case> cases = {
        {"root", "/"},
        {"dangling", "/no/such/place/at/all"},
        {"relative", "real"},
        {"dotted", "../x/./y/"},
        {"spaces and bytes", "Vorn II \xc6\x92 \xff"},
        {"chain", "relative"}, // a link to a link gives the first link's own text
    };
    for (const Case& c : cases)
        link(c.target, dir / c.name);
    for (const Case& c : cases)
        EXPECT_EQ(Readlink::readlink(dir / c.name), c.target) << c.name;
}

TEST(Readlink, LongTargetsAreCutTo1024Bytes) {
    testsupport::TempDir dir;
    struct Case {
        std::size_t length;
        std::size_t expected;
    };
    // 1024 fills the limit exactly and comes back whole, while 1025 loses one byte: a full buffer
    // counts as an answer, not as an error.
    for (Case c : std::vector<Case>{{1023, 1023}, {1024, 1024}, {1025, 1024}, {3000, 1024}}) {
        std::string target;
        // The alphabet repeats every 26 bytes, so a shifted text would differ from the expected
        // prefix, which a single repeated letter would hide.
        for (std::size_t i = 0; i < c.length; ++i)
            target += static_cast<char>('a' + i % 26);
        std::string at = dir / ("long" + std::to_string(c.length));
        link(target, at);
        auto answer = Readlink::readlink(at);
        ASSERT_TRUE(answer.has_value()) << c.length;
        EXPECT_EQ(*answer, target.substr(0, c.expected)) << c.length;
    }
}
