// The payload as the helper reads it as root: the task list names a path, and whoever may write the
// folder that holds it may put something else there once the interface has read the payload's size.
// A link must not hand the helper a file only root may read, a FIFO must not hold it up for good, a
// device must not feed it without end: each ends the unpacking at once, with nothing read.

#include "RootConfinementFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testsupport::rootattack;

class RootPayloadTest : public RootAttackTest {};

// A payload of root's that only root may read, holding one file with a secret.
std::string rootOnlyPayload(const TempDir& build, const std::string& at, const std::string& secret) {
    const std::string zip = build / "secret.zip";
    testsupport::writeZipWithLibzip(zip, {{"secret.txt", secret}});
    const auto size = static_cast<std::int64_t>(fs::file_size(zip));
    testsupport::writeBytes(at, testsupport::withStatedSize(testsupport::xzLzma(zip), size));
    fs::permissions(at, fs::perms(0600));
    return at;
}

TEST_F(RootPayloadTest, APayloadSwappedForALinkAFifoOrADeviceEndsTheUnpackingUnread) {
    TempDir build;
    RootFolder secrets;
    const std::string secret = "root's secret 51c2e8d4";
    const std::string secretPayload = rootOnlyPayload(build, secrets / "secret.zip.7z", secret);
    const auto limit = std::chrono::seconds(30);
    struct Case {
        const char* what;
        std::function<bool(const std::string& at)> make; // run as the attacker
        const char* why;
    };
    const Case cases[] = {
        {"a link to a payload only root may read",
         [&](const std::string& at) { return ::symlink(secretPayload.c_str(), at.c_str()) == 0; },
         "a symbolic link; not following it"},
        {"a FIFO no one writes", [](const std::string& at) { return ::mkfifo(at.c_str(), 0666) == 0; },
         "not a regular file; not reading it"},
        {"a link to an endless device",
         [](const std::string& at) { return ::symlink("/dev/zero", at.c_str()) == 0; },
         "a symbolic link; not following it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The payload lies in a folder of the attacker's; the interface reads its size while it is
        // still the real one.
        RootFolder holder;
        const std::string folder = holder.mkdir("payloads");
        const std::string payload = folder + "/required.zip.7z";
        fs::copy_file(REQUIRED, payload);
        giveTo(payload, Account::named(ATTACKER), 0644);
        giveTo(folder, Account::named(ATTACKER), 0755);
        RootFolder parent;
        const std::string p = parent / "Vorn II";
        TaskList tasks{std::make_shared<CreateDirectoryTask>(p, false),
                       std::make_shared<UnpackPayloadTask>(payload, p, INSTALLING_USER, InstallPlan::MODE),
                       std::make_shared<SetOwnerAndModeTask>(p, INSTALLING_USER, InstallPlan::MODE)};
        ASSERT_TRUE(
            testsupport::asUser(ATTACKER, [&] { return ::unlink(payload.c_str()) == 0 && c.make(payload); }));

        HelperRun run = runHelper(tasks, nullptr, limit);

        EXPECT_FALSE(run.timedOut) << "the helper was still unpacking after " << limit.count() << " s";
        // A payload that cannot be read ends the helper as a damaged one does: no failure record.
        EXPECT_EQ(run.exitStatus, 255) << told(run);
        EXPECT_FALSE(failed(run)) << told(run);
        EXPECT_THAT(run.errorOutput, HasSubstr("IoError: " + payload + ": " + c.why + "\n")) << told(run);
        EXPECT_THAT(fs::exists(p) ? regularFilesUnder(p) : std::vector<fs::path>{}, IsEmpty())
            << "nothing is extracted";
        const std::vector<std::string> zips = testsupport::temporaryZips();
        EXPECT_EQ(zips.size(), 1U) << "the temporary zip stays, as for any payload that cannot be read";
        for (const auto& zip : zips)
            EXPECT_EQ(fs::file_size("/tmp/" + zip), 0U) << zip << ": nothing was decoded";
        for (const auto& zip : zips)
            fs::remove("/tmp/" + zip);
    }
}

} // namespace
