#include "install/fileops/InodeIdentity.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

using install::fileops::InodeIdentity;

namespace {

InodeIdentity identity(std::optional<std::string> handle,
                       std::optional<std::pair<std::int64_t, std::uint32_t>> born, std::uint64_t inode = 12) {
    InodeIdentity made;
    made.device = 7;
    made.inode = inode;
    made.handle = std::move(handle);
    made.born = born;
    return made;
}

InodeIdentity ofNewFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << path;
    InodeIdentity made = InodeIdentity::of(fd);
    ::close(fd);
    return made;
}

} // namespace

// A number freed by a removal is soon given to a new file, within one clock tick as like as not: each
// thing the identity knows beyond the numbers tells the two apart where both sides know it.
TEST(InodeIdentity, TheSameNumbersAreTheSameFileOnlyWhereNothingElseSaysOtherwise) {
    const std::pair<std::int64_t, std::uint32_t> tick{1767225600, 4000};
    const std::pair<std::int64_t, std::uint32_t> later{1767225600, 8000};
    struct Case {
        const char* what;
        InodeIdentity one;
        InodeIdentity other;
        bool same;
    };
    const Case cases[] = {
        {"all alike", identity("h1", tick), identity("h1", tick), true},
        {"another inode number", identity("h1", tick, 12), identity("h1", tick, 13), false},
        {"another handle, born in the same tick", identity("h1", tick), identity("h2", tick), false},
        {"no handles, born at other times", identity(std::nullopt, tick), identity(std::nullopt, later),
         false},
        {"the same handle, born at other times", identity("h1", tick), identity("h1", later), false},
        {"one side knows no handle", identity(std::nullopt, tick), identity("h2", tick), true},
        {"one side knows no birth", identity("h1", std::nullopt), identity("h1", later), true},
        {"neither knows more than the numbers", identity(std::nullopt, std::nullopt),
         identity(std::nullopt, std::nullopt), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.one.sameAs(c.other), c.same);
        EXPECT_EQ(c.other.sameAs(c.one), c.same);
    }
}

TEST(InodeIdentity, AFileGivenTheNumberOfARemovedOneIsAnotherFile) {
    testsupport::TempDir dir;
    const std::string path = dir / "file";
    bool reused = false;
    // Until the file system gives the freed number again; the bound only keeps a file system that
    // never does from holding the test up.
    for (int attempt = 0; attempt < 1000 && !reused; ++attempt) {
        const InodeIdentity first = ofNewFile(path);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        const InodeIdentity second = ofNewFile(path);
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (second.device != first.device || second.inode != first.inode)
            continue;
        reused = true;
        EXPECT_FALSE(first.sameAs(second))
            << "born " << first.born.has_value() << ", handle " << first.handle.has_value();
    }
    if (!reused)
        GTEST_SKIP() << "this file system gives no freed inode number again";
}
