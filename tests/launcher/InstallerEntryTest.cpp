#include "launcher/InstallerEntry.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/Settings.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

using install::utils::getExecutablePath;
using install::utils::Settings;
using launcher::InstallerEntry;
using launcher::ModeEntries;
using Arguments = std::vector<std::string>;

namespace {

// Entries that only record which mode was chosen and what it was given.
struct RecordedEntries {
    int helperCalls = 0;
    int interfaceCalls = 0;
    Arguments interfaceArguments;

    ModeEntries entries() {
        return ModeEntries{[this] { ++helperCalls; },
                           [this](const Arguments& arguments) {
                               ++interfaceCalls;
                               interfaceArguments = arguments;
                           }};
    }
};

class InstallerEntryTest : public testing::Test {
protected:
    void SetUp() override { Settings::clear(Settings::INSTALLER_RESOURCE_PATH); }
    void TearDown() override { Settings::clear(Settings::INSTALLER_RESOURCE_PATH); }

    std::string resourcePath() { return Settings::get(Settings::INSTALLER_RESOURCE_PATH).value_or("<none>"); }
};

const std::string SETUP = "/Applications/Setup.app/Contents/MacOS/Setup";

} // namespace

TEST_F(InstallerEntryTest, OnlyMinusHelperExactlyAsArgumentOneChoosesTheHelper) {
    struct Case {
        Arguments arguments;
        bool helper;
    };
    const std::vector<Case> cases = {
        {{SETUP, "-helper"}, true},
        {{SETUP, "-helper", "--anything", "-helper"}, true},
        {{SETUP}, false},
        {{SETUP, "-Helper"}, false},
        {{SETUP, "-helper "}, false},
        {{SETUP, " -helper"}, false},
        {{SETUP, "--helper"}, false},
        {{SETUP, "helper"}, false},
        {{SETUP, ""}, false},
        {{SETUP, "-psn_0_12345", "-helper"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        RecordedEntries recorded;
        InstallerEntry::main(c.arguments, recorded.entries());
        EXPECT_EQ(recorded.helperCalls, c.helper ? 1 : 0);
        EXPECT_EQ(recorded.interfaceCalls, c.helper ? 0 : 1);
        if (!c.helper) {
            EXPECT_EQ(recorded.interfaceArguments, c.arguments) << "the interface gets every argument";
        }
    }
}

TEST_F(InstallerEntryTest, AnAbsoluteExecutableGivesItsBundlesResourceFolder) {
    for (const char* argument1 : {"", "-helper"}) {
        SCOPED_TRACE(argument1);
        Settings::clear(Settings::INSTALLER_RESOURCE_PATH);
        RecordedEntries recorded;
        Arguments arguments = {SETUP};
        if (*argument1)
            arguments.push_back(argument1);
        InstallerEntry::main(arguments, recorded.entries());
        EXPECT_EQ(getExecutablePath(), SETUP);
        EXPECT_EQ(resourcePath(), "/Applications/Setup.app/Contents/Resources") << "both modes set it";
    }
}

TEST_F(InstallerEntryTest, ARelativeArgumentZeroIsJoinedToTheWorkingFolderUnresolved) {
    testsupport::TempDir dir;
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    RecordedEntries recorded;
    InstallerEntry::main({"./Setup.app/Contents/MacOS/Setup"}, recorded.entries());
    ASSERT_EQ(::chdir(saved), 0);
    EXPECT_EQ(getExecutablePath(), std::string(cwd) + "/./Setup.app/Contents/MacOS/Setup");
    EXPECT_EQ(resourcePath(), std::string(cwd) + "/./Setup.app/Contents/Resources");
}

TEST_F(InstallerEntryTest, DotDotAndLinksInAnAbsolutePathStayAsTheyAre) {
    RecordedEntries recorded;
    InstallerEntry::main({"/Games/../Setup.app//Contents/MacOS/Setup"}, recorded.entries());
    EXPECT_EQ(getExecutablePath(), "/Games/../Setup.app//Contents/MacOS/Setup");
    EXPECT_EQ(resourcePath(), "/Games/../Setup.app//Contents/Resources");
}

TEST_F(InstallerEntryTest, AResourceFolderAlreadySetIsKept) {
    Settings::set(Settings::INSTALLER_RESOURCE_PATH, "/elsewhere/Resources");
    RecordedEntries recorded;
    InstallerEntry::main({SETUP}, recorded.entries());
    EXPECT_EQ(resourcePath(), "/elsewhere/Resources");
    EXPECT_EQ(getExecutablePath(), SETUP);
}

TEST_F(InstallerEntryTest, TheSettingIsNotTakenFromTheEnvironment) {
    ::setenv(Settings::INSTALLER_RESOURCE_PATH, "/from/environment", 1);
    RecordedEntries recorded;
    InstallerEntry::main({SETUP}, recorded.entries());
    ::unsetenv(Settings::INSTALLER_RESOURCE_PATH);
    EXPECT_EQ(resourcePath(), "/Applications/Setup.app/Contents/Resources");
}

TEST_F(InstallerEntryTest, AnErrorOfTheModeEscapesTheEntry) {
    ModeEntries entries{[] { throw std::runtime_error("helper failed"); }, [](const Arguments&) {}};
    EXPECT_THROW(InstallerEntry::main({SETUP, "-helper"}, entries), std::runtime_error);
}
