/*
 * Checks two static helpers of the installer's interface without opening a window. The folder
 * sentences are tested against a temporary tree of volumes, which a scoped object puts in place
 * for the length of one test. The authorization test puts a scripted backend in place instead and
 * counts its requests, so its calls depend on their order: each one builds on the answers already
 * used up.
 */
#include "install/ui/InstallerUI.h"

#include "platform/auth/CurrentBackend.h"
#include "support/ScopedVolumesFolder.h"
#include "support/ScriptedAuthorizationBackend.h"
#include "support/TempDir.h"

#include "platform/auth/AuthorizationBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

using install::ui::InstallerUI;

namespace {

class ChosenFolderText : public ::testing::Test {
protected:
    void SetUp() override {
        volumes = dir.mkdir("Volumes");
        dir.mkdir("Volumes/Data/Games");
        // A link to the root gives the startup volume its name: "/Applications" lies under no
        // folder of the tree, so its sentence takes "Startup Disk" from this link.
        ASSERT_EQ(::symlink("/", (volumes + "/Startup Disk").c_str()), 0);
    }

    testsupport::TempDir dir;
    std::string volumes;
};

} // namespace

TEST_F(ChosenFolderText, NamesTheActionTheFoldersOwnNameAndItsVolume) {
    testsupport::ScopedVolumesFolder scoped(volumes, false);
    const struct {
        std::string folder;
        std::string action;
        std::string sentence;
    } cases[] = {
        {volumes + "/Data/Games", "update Vorn II",
         "You have chosen to update Vorn II in the folder \"Games\" on the volume \"Data\"."},
        {volumes + "/Data", "install Vorn II",
         "You have chosen to install Vorn II in the folder \"Data\" on the volume \"Data\"."},
        {"/Applications", "install Vorn II Map Making Tools",
         "You have chosen to install Vorn II Map Making Tools in the folder \"Applications\" on the volume "
         "\"Startup Disk\"."},
        // The root has an empty name of its own.
        {"/", "install Vorn II",
         "You have chosen to install Vorn II in the folder \"\" on the volume \"Startup Disk\"."},
        {"Games", "update Vorn II",
         "You have chosen to update Vorn II in the folder \"Games\" on the volume \"Startup Disk\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallerUI::chosenFolderText(c.folder, c.action), c.sentence) << c.folder;
}

TEST_F(ChosenFolderText, AnUnknownStartupVolumeIsNamedSo) {
    // This folder is never created, so no link to the root can be found in it and the volume has
    // no name to give.
    testsupport::ScopedVolumesFolder scoped(dir / "nowhere", false);
    EXPECT_EQ(InstallerUI::chosenFolderText("/opt/Vorn II", "update Vorn II"),
              "You have chosen to update Vorn II in the folder \"Vorn II\" on the volume \"Unknown\".");
}

TEST(Authorize, AsksAgainAfterARefusalAndNeverAfterAGrant) {
    using namespace platform::auth;
    // One answer for each expected request, in order; the fourth call below must succeed without
    // needing another.
    auto backend = std::make_shared<testsupport::ScriptedAuthorizationBackend>(
        std::vector<OSStatus>{errAuthorizationCanceled, errAuthorizationDenied, errAuthorizationSuccess});
    CurrentBackend::set(backend);
    EXPECT_FALSE(InstallerUI::authorize()) << "cancelled";
    EXPECT_EQ(backend->requests(), 1);
    EXPECT_TRUE(backend->lastInteractionAllowed()) << "the dialog is shown";
    EXPECT_FALSE(InstallerUI::authorize()) << "refused";
    EXPECT_EQ(backend->requests(), 2);
    EXPECT_TRUE(InstallerUI::authorize());
    EXPECT_EQ(backend->requests(), 3);
    EXPECT_TRUE(InstallerUI::authorize());
    EXPECT_EQ(backend->requests(), 3) << "no dialog once granted";
    // The backend is set for the whole process, so the scripted one is taken out before other
    // tests run.
    CurrentBackend::set(nullptr);
}
