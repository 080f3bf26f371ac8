#pragma once

// What the tests of the folder, deletion and owner tasks share: the runner of this platform, one
// that only records the tools it would run, a status listener and a folder of their own.
#include "install/utils/DirectLauncher.h"
#include "install/utils/FileOperationRunner.h"
#include "install/utils/MacFileOperationRunner.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingStatusListener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class FileTaskFixture : public ::testing::Test {
protected:
    std::unique_ptr<install::utils::FileOperationRunner> runner =
        install::utils::FileOperationRunner::create(install::utils::directLauncher());
    RecordingLauncher recording;
    // The variant that runs one tool per operation, so that what a task asks of its runner shows as
    // the commands recorded.
    std::unique_ptr<install::utils::FileOperationRunner> recordingRunner =
        std::make_unique<install::utils::MacFileOperationRunner>(recording);
    RecordingStatusListener listener;
    TempDir dir;
};

} // namespace testsupport
