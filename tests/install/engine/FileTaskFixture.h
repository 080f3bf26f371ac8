#pragma once

// What the tests of the folder, deletion and owner tasks share: a runner that really runs the
// system's tools, one that only records what it would run, a status listener and a folder of
// their own.
#include "install/utils/DirectLauncher.h"
#include "install/utils/FileOperationRunner.h"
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
    std::unique_ptr<install::utils::FileOperationRunner> recordingRunner =
        install::utils::FileOperationRunner::create(recording);
    RecordingStatusListener listener;
    TempDir dir;
};

} // namespace testsupport
