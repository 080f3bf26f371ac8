#pragma once

// What the tests of the folder, deletion and owner tasks share: the runner of this platform, one
// that only records the tools it would run, a status listener, a folder of their own, and the task
// list as it travels to the helper.
#include "install/engine/TaskListReader.h"
#include "install/engine/TaskListWriter.h"
#include "install/fileops/MacFileOperationRunner.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/MemoryInputStream.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingStatusListener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace testsupport {

// The text of a String array with the given id: its UTF-16 code units, as the stream spells them.
inline std::string wireString(int id, std::u16string_view text) {
    std::string written = "a(" + std::to_string(id) + " String " + std::to_string(text.size());
    for (char16_t unit : text)
        written += " c" + std::to_string(static_cast<unsigned>(unit));
    return written + ")";
}

// A list of the one task, as the interface writes it to the helper's input.
inline std::string sentText(std::shared_ptr<install::engine::InstallTask> task) {
    return install::engine::TaskListWriter().text({std::move(task)});
}

// The one task the helper reads from that text.
template <typename Task> std::shared_ptr<Task> receivedTask(const std::string& text) {
    install::utils::MemoryInputStream input(text);
    install::engine::TaskList tasks = install::engine::TaskListReader().read(input);
    EXPECT_EQ(tasks.size(), 1u);
    return tasks.empty() ? nullptr : std::dynamic_pointer_cast<Task>(tasks[0]);
}

class FileTaskFixture : public ::testing::Test {
protected:
    std::unique_ptr<install::fileops::FileOperationRunner> runner =
        install::fileops::PlatformFileOperationRunner::create(install::utils::directLauncher());
    RecordingLauncher recording;
    // The variant that runs one tool per operation, so that what a task asks of its runner shows as
    // the commands recorded.
    std::unique_ptr<install::fileops::FileOperationRunner> recordingRunner =
        std::make_unique<install::fileops::MacFileOperationRunner>(recording);
    RecordingStatusListener listener;
    TempDir dir;
};

} // namespace testsupport
