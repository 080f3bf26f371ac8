#pragma once

#include "install/fileops/FileOperationRunner.h"
#include "install/utils/ProcessLauncher.h"

#include <memory>

namespace install::fileops {

// Chooses the runner of the platform this program was built for; kept apart from the interface so
// that the base knows none of its variants.
struct PlatformFileOperationRunner {
    // The launcher serves a variant that runs tools; the Linux runner runs none.
    static std::unique_ptr<FileOperationRunner> create(utils::ProcessLauncher& launcher);
};

} // namespace install::fileops
