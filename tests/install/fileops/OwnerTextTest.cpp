#include "install/fileops/OwnerText.h"
#include "support/AsNobody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using install::fileops::OwnerText;
using testsupport::Account;

namespace {

constexpr uid_t KEEP_USER = static_cast<uid_t>(-1);
constexpr gid_t KEEP_GROUP = static_cast<gid_t>(-1);

} // namespace

TEST(OwnerText, ReadsWhatChownTakesAndNothingElse) {
    const Account daemon = Account::named("daemon");
    const Account bin = Account::named("bin");
    struct Case {
        std::string text;
        bool valid;
        uid_t user = KEEP_USER;
        gid_t group = KEEP_GROUP;
    };
    const std::vector<Case> cases = {
        {"daemon", true, daemon.uid},
        {"daemon:", true, daemon.uid, daemon.gid},
        {"daemon:bin", true, daemon.uid, bin.gid},
        {":bin", true, KEEP_USER, bin.gid},
        {"root:0", true, 0, 0},
        // Ids stand for themselves, whether or not an account has them.
        {"4242", true, 4242},
        {"4242:4343", true, 4242, 4343},
        {":4343", true, KEEP_USER, 4343},
        // A number alone names no login group.
        {"4242:", false},
        // The largest id means "leave it as it is" to the kernel, so it names no one.
        {"4294967295", false},
        {":4294967295", false},
        {"", false},
        {":", false},
        {"no-such-user-here", false},
        {"daemon:no-such-group-here", false},
        {"daemon:bin:bin", false},
        {"--reference=/etc/shadow", false},
        {"-1", false},
        {"+1", false},
        {" 1", false},
        {std::string("daemon\0:bin", 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        auto ids = OwnerText::parse(c.text);
        ASSERT_EQ(ids.has_value(), c.valid);
        if (ids) {
            EXPECT_EQ(ids->user, c.user);
            EXPECT_EQ(ids->group, c.group);
        }
    }
}
