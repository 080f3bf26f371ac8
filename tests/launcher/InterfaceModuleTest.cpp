#include "launcher/InterfaceModule.h"
#include "support/CaptureStderr.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using launcher::InterfaceModule;

TEST(InterfaceModule, LiesInTheBundlesFrameworksFolder) {
    EXPECT_EQ(InterfaceModule::pathFor("/opt/Vorn II Installer.app/Contents/MacOS/Vorn II Installer"),
              "/opt/Vorn II Installer.app/Contents/Frameworks/libVornInterface.so");
}

TEST(InterfaceModule, RunsTheEntryWithEveryArgumentAndAnswersItsStatus) {
    EXPECT_EQ(InterfaceModule::run(VORN_ECHO_MODULE, {"/x/Vorn II Installer", "-psn_0_1", "two words"}), 42);
}

TEST(InterfaceModule, AModuleThatCannotBeLoadedOrHasNoEntryGives255AndOneLine) {
    testsupport::TempDir dir;
    const std::string notAModule = dir.write("libVornInterface.so", "not an ELF file");
    struct Case {
        std::string path;
        std::string said;
    } cases[] = {
        {dir / "missing.so", "missing.so"},
        {notAModule, "libVornInterface.so"},
        {VORN_NO_ENTRY_MODULE, "has no vornInterfaceMain"},
    };
    for (const Case& c : cases) {
        testsupport::CaptureStderr captured;
        EXPECT_EQ(InterfaceModule::run(c.path, {"/x/Vorn II Installer"}), 255) << c.path;
        const std::string text = captured.text();
        EXPECT_EQ(text.rfind("The installer's interface cannot be loaded: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    }
}
