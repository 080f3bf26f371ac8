#include "install/utils/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using install::utils::ChildProcess;

namespace {

std::string errorOutputOf(ChildProcess& process) {
    std::string text;
    std::uint8_t buffer[4096];
    while (size_t n = process.getErrorStream().read(buffer, sizeof buffer))
        text.append(reinterpret_cast<const char*>(buffer), n);
    return text;
}

} // namespace

// The built executable chooses its mode from argument 1; until the modes exist each says so.
TEST(BundleExecutable, ChoosesTheModeFromItsFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"-helper"}, "Helper mode is not built yet.\n"},
        {{}, "Interface mode is not built yet.\n"},
        {{"-Helper", "-helper"}, "Interface mode is not built yet.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> command = {VORN_BUNDLE_EXECUTABLE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        auto process = ChildProcess::start(command);
        process->getOutputStream().close();
        EXPECT_EQ(errorOutputOf(*process), c.message);
        EXPECT_EQ(process->waitFor(), 255);
    }
}
