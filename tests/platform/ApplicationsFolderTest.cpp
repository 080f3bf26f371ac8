#include "platform/folders/ApplicationsFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::folders::ApplicationsFolder;

TEST(ApplicationsFolder, IsTheMacFolderWhereOneExistsElseOpt) {
    struct stat st;
    bool macLayout = ::stat("/Applications", &st) == 0 && S_ISDIR(st.st_mode);
    EXPECT_EQ(ApplicationsFolder::path(), macLayout ? "/Applications" : "/opt");
}

TEST(ApplicationsFolder, OverrideHoldsUntilGivenNone) {
    std::string system = ApplicationsFolder::path();
    ApplicationsFolder::setOverride("/tmp/fixture/Applications");
    EXPECT_EQ(ApplicationsFolder::path(), "/tmp/fixture/Applications");
    ApplicationsFolder::setOverride(std::nullopt);
    EXPECT_EQ(ApplicationsFolder::path(), system);
}
