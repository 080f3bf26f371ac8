// A helper with administrator rights in a session: no child of ours, no error stream, and its end
// seen only on its pipe. Started for real over a socket pair, by a back end that grants at once.
#include "install/engine/HelperSession.h"
#include "install/utils/AuthProcess.h"
#include "install/utils/PrivilegedExec.h"
#include "platform/auth/CurrentBackend.h"
#include "platform/auth/AuthorizationBackend.h"
#include "support/ScriptedAuthorizationBackend.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <memory>

namespace {

using install::engine::HelperSession;
using testsupport::TempDir;

TEST(HelperSessionTest, APrivilegedHelperStopsAtItsNextRecordOnceLetGoAndItsEndIsSeenOnItsPipe) {
    platform::auth::CurrentBackend::set(
        std::make_shared<testsupport::ScriptedAuthorizationBackend>(
            std::vector<platform::auth::OSStatus>{platform::auth::errAuthorizationSuccess}));
    TempDir dir;
    const std::string ended = dir / "ended";
    // Writes until a write fails, however long that takes, then notes that it went on to its end.
    std::array<int, 2> pipe{-1, -1};
    ASSERT_TRUE(install::utils::PrivilegedExec::execImpl(
        {"/bin/bash", "-c",
         "trap '' PIPE; printf A; while printf P 2>/dev/null; do :; done; touch '" + ended + "'"},
        pipe));
    HelperSession session(std::make_unique<install::utils::AuthProcess>("/bin/bash", pipe[0], pipe[1]),
                          platform::fs::Descriptor(::fcntl(pipe[0], F_DUPFD_CLOEXEC, 0)));

    std::uint8_t first = 0;
    ASSERT_EQ(session.records().read(&first, 1), 1u);
    EXPECT_EQ(first, 'A');
    EXPECT_FALSE(session.awaitEnd(std::chrono::milliseconds(0)));

    session.letGo();
    ASSERT_TRUE(session.awaitEnd(std::chrono::seconds(60)));
    EXPECT_TRUE(std::filesystem::exists(ended));
    platform::auth::CurrentBackend::set(nullptr);
}

} // namespace
