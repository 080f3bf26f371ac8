#include "install/fileops/PlatformFileOperationRunner.h"

#ifdef __APPLE__
#include "install/fileops/MacFileOperationRunner.h"
#else
#include "install/fileops/LinuxFileOperationRunner.h"
#endif

namespace install::fileops {

std::unique_ptr<FileOperationRunner>
PlatformFileOperationRunner::create([[maybe_unused]] utils::ProcessLauncher& launcher) {
#ifdef __APPLE__
    return std::make_unique<MacFileOperationRunner>(launcher);
#else
    return std::make_unique<LinuxFileOperationRunner>();
#endif
}

} // namespace install::fileops
