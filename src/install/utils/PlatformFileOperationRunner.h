#pragma once

#include "install/utils/FileOperationRunner.h"
#include "install/utils/ProcessLauncher.h"

#include <memory>

namespace install::utils {

// Chooses the runner of the platform this program was built for; kept apart from the interface so
// that the base knows none of its variants.
struct PlatformFileOperationRunner {
    // The launcher serves a variant that runs tools; the Linux runner runs none.
    static std::unique_ptr<FileOperationRunner> create(ProcessLauncher& launcher);
};

} // namespace install::utils
