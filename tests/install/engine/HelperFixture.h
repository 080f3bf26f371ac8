#pragma once

// What the tests of the real helper executable share: the bundle's resources, a "/tmp" of the test
// process's own, and the places of the demo CD and the payloads.

#include "install/engine/ProcessorArchitecture.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/Settings.h"
#include "support/PrivateMount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

inline const std::string DEMO_CD = std::string(VORN_BINARY_DIR) + "/demo/Vorn II CD";
inline const std::string RESOURCES = VORN_BUNDLE_RESOURCES;
inline const std::string REQUIRED = RESOURCES + "/required.zip.7z";
inline const std::string TOOLS = RESOURCES + "/tools.zip.7z";

// The temporary zips left in "/tmp" (this test's own: the suite mounts a fresh one).
inline std::vector<std::string> temporaryZips() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        std::string name = entry.path().filename();
        if (name.find(".zip.7z") != std::string::npos && name.size() > 4 && name.ends_with(".zip"))
            found.push_back(name);
    }
    return found;
}

class HelperFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // First, while the process has no other thread: a "/tmp" of this process's own, which the
        // helper inherits, so that the temporary zips the helper leaves or removes are exactly ours.
        privateTmp_ = new PrivateMount("tmpfs", "/tmp", 0, "mode=1777", {VORN_SOURCE_DIR, VORN_BINARY_DIR});
        install::utils::setExecutablePath(VORN_BUNDLE_EXECUTABLE);
        install::utils::Settings::set(install::utils::Settings::INSTALLER_RESOURCE_PATH, RESOURCES);
        install::utils::InstallerResources::loadAll();
        install::engine::ProcessorArchitecture::setOverride("x86_64");
    }
    static void TearDownTestSuite() {
        delete privateTmp_;
        privateTmp_ = nullptr;
    }
    void SetUp() override {
        if (!privateTmp_->mounted())
            GTEST_SKIP() << "needs a private /tmp: " << privateTmp_->error();
    }
    void TearDown() override {
        // Only in our own "/tmp": the system's may hold other processes' zips.
        if (!privateTmp_->mounted())
            return;
        for (const auto& zip : temporaryZips())
            std::filesystem::remove("/tmp/" + zip);
    }

    inline static PrivateMount* privateTmp_ = nullptr;
};

} // namespace testsupport
