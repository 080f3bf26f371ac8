#include "install/utils/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using install::utils::ChildProcess;

namespace {

std::string readAll(install::utils::InputStream& stream) {
    std::string text;
    std::uint8_t buffer[4096];
    while (size_t n = stream.read(buffer, sizeof buffer))
        text.append(reinterpret_cast<const char*>(buffer), n);
    return text;
}

struct BundleRun {
    std::string output;
    int status;
};

BundleRun runBundle(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> command = {VORN_BUNDLE_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto process = ChildProcess::start(command);
    process->getOutputStream().write(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    process->getOutputStream().close();
    std::string output = readAll(process->getInputStream());
    readAll(process->getErrorStream());
    return {output, process->waitFor()};
}

} // namespace

// Exactly "-helper" as argument 1 makes the built executable a helper: it reads one task list from its
// input and answers with records.
TEST(BundleExecutable, HelperModeRunsTheTaskListItReads) {
    BundleRun run = runBundle({"-helper", "ignored"}, "a(0 List 0)");
    EXPECT_EQ(run.output, std::string("M\0\0\0\0$", 6));
    EXPECT_EQ(run.status, 0);
}

TEST(BundleExecutable, HelperModeWithoutATaskListEndsWith255AndNoRecord) {
    BundleRun run = runBundle({"-helper"}, "");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.status, 255);
}
