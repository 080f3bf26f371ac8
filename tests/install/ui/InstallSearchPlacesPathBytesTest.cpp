// An installation found under a home folder whose name is not UTF-8, upgraded by the real helper: the
// helper must act on that very folder, byte for byte.

#include "../engine/HelperFixture.h"
#include "../engine/HelperRun.h"
#include "../engine/InstalledPayload.h"
#include "install/engine/InstallPlan.h"
#include "install/ui/InstallSearchPlaces.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace install::engine;
namespace fs = std::filesystem;

class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    std::optional<std::string> old_;
};

using InstallSearchPlacesPathBytesTest = testsupport::HelperFixture;

TEST_F(InstallSearchPlacesPathBytesTest, UpgradeReachesAnInstallationUnderAHomeThatIsNotUtf8) {
    testsupport::TempDir root;
    // Latin-1 for "Spiele": 0xE9 is no UTF-8 at all.
    const std::string home = root.mkdir("Spi\xE9le");
    const std::string game = home + "/Games/Vorn II";
    fs::create_directories(game + "/tags");
    for (const auto& name : InstallPlan::TAG_FILES)
        fs::copy_file(testsupport::DEMO_CD + "/tags/" + name, game + "/tags/" + name);
    ScopedHome scopedHome(home);

    std::optional<std::string> found = install::ui::InstallSearchPlaces::ofThisSystem().firstFullInstall();
    ASSERT_EQ(found, game);
    InstallPlan plan(InstallType::Upgrade, *found, true);
    testsupport::HelperRun run = testsupport::runHelper(plan.getTasks());

    EXPECT_TRUE(run.ended) << run.readError << "\n" << run.errorOutput;
    testsupport::expectInstalled(testsupport::REQUIRED, game, ::geteuid(), 0777);
    testsupport::expectInstalled(testsupport::TOOLS, game, ::geteuid(), 0777);
    testsupport::expectOwnerAndMode(game, ::geteuid(), 0777);
    // Nothing was made under the name the byte would have become as U+FFFD.
    EXPECT_FALSE(fs::exists(root / "Spi\xEF\xBF\xBDle"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path()), fs::directory_iterator()), 1);
}

} // namespace
