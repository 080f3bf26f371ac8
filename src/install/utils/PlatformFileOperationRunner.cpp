#include "install/utils/PlatformFileOperationRunner.h"

#ifdef __APPLE__
#include "install/utils/MacFileOperationRunner.h"
#else
#include "install/utils/LinuxFileOperationRunner.h"
#endif

namespace install::utils {

std::unique_ptr<FileOperationRunner> PlatformFileOperationRunner::create([[maybe_unused]] ProcessLauncher& launcher) {
#ifdef __APPLE__
    return std::make_unique<MacFileOperationRunner>(launcher);
#else
    return std::make_unique<LinuxFileOperationRunner>();
#endif
}

} // namespace install::utils
