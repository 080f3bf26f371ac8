#include "install/utils/DirectLauncher.h"

#include "install/utils/ChildProcess.h"

namespace install::utils {

std::unique_ptr<Process> DirectLauncher::launch(const std::vector<std::string>& command) {
    return ChildProcess::startWithoutStreams(command);
}

DirectLauncher& directLauncher() {
    static DirectLauncher instance;
    return instance;
}

} // namespace install::utils
