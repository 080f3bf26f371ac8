/*
 * Hands makeUnder callbacks that make nothing and only answer and set errno, to check when it
 * tries another name, gives up or returns one.
 */
#include "install/fileops/TemporaryEntryName.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>

using install::fileops::TemporaryEntryName;

// A taken name is tried past; any other failure is the making's own and ends the attempt at once.
TEST(TemporaryEntryName, TakenNamesAreTriedPastAndAnyOtherFailureIsFinal) {
    TemporaryEntryName names;
    std::set<std::string> tried;
    const std::string made = names.makeUnder([&](const std::string& name) {
        tried.insert(name);
        errno = EEXIST;
        // False for the first three names and true for the fourth. errno is EEXIST even then, so
        // the answer decides and errno counts only after a false.
        return tried.size() > 3;
    });
    EXPECT_EQ(tried.size(), 4u) << "each attempt a new name";
    EXPECT_TRUE(tried.count(made));
    // Searching from position 0 backwards finds the text only at the very start, so this checks
    // the prefix.
    EXPECT_EQ(made.rfind(".vorn-", 0), 0u) << made;

    int attempts = 0;
    try {
        names.makeUnder([&](const std::string&) {
            ++attempts;
            errno = EACCES;
            return false;
        });
        ADD_FAILURE() << "a refused making gave a name";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EACCES);
    }
    EXPECT_EQ(attempts, 1);

    attempts = 0;
    EXPECT_THROW(names.makeUnder([&](const std::string&) {
        ++attempts;
        errno = EEXIST;
        return false;
    }),
                 std::system_error);
    EXPECT_EQ(attempts, 64) << "a planted name after another gives up, in the end";
}
