#include "install/engine/InstallHelper.h"

#include "install/engine/CopyFilesTask.h"
#include "install/engine/OneShotTimer.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/engine/WorkItemPoller.h"
#include "install/fileops/Confinement.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/IoError.h"

#include <exception>
#include <utility>

namespace install::engine {

namespace {

constexpr const char* COPY_TITLE = "Installing Vorn II from CD";
constexpr const char* TOOLS_TITLE = "Installing Mapmaking Tools";
constexpr const char* UPDATE_TITLE = "Installing 1.8.0 Update";
constexpr const char* TOOLS_PAYLOAD_SUFFIX = "tools.zip.7z";

// Units are signed 32-bit counts on the wire; a sum past their range wraps instead of being undefined.
std::int32_t addUnits(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The user the installation is for: the owner its tasks give the installed files.
std::optional<std::string> installingUser(const TaskList& tasks) {
    for (const auto& task : tasks) {
        if (auto set = dynamic_cast<const SetOwnerAndModeTask*>(task.get()))
            return set->owner();
        if (auto unpack = dynamic_cast<const UnpackPayloadTask*>(task.get()))
            return unpack->owner();
    }
    return std::nullopt;
}

} // namespace

InstallHelper::InstallHelper(TaskList tasks, utils::OutputStream& output)
    : tasks_(std::move(tasks)), output_(output) {
    for (const auto& task : tasks_) {
        auto probe = task->createWorkItem(*this);
        if (probe) {
            totalUnits_ = addUnits(totalUnits_, probe->getUnits());
            workItems_[task.get()] = std::move(probe);
        } else {
            totalUnits_ = addUnits(totalUnits_, 1);
        }
    }
}

std::optional<std::string> InstallHelper::titleOf(const InstallTask& task) {
    if (dynamic_cast<const CopyFilesTask*>(&task))
        return COPY_TITLE;
    if (auto unpack = dynamic_cast<const UnpackPayloadTask*>(&task))
        return endsWith(unpack->payloadPath(), TOOLS_PAYLOAD_SUFFIX) ? TOOLS_TITLE : UPDATE_TITLE;
    return std::nullopt;
}

template <typename Write> bool InstallHelper::writeOrStop(Write&& write) {
    try {
        write();
        return true;
    } catch (const utils::IoError& error) {
        utils::writeTrace(error);
        return false;
    }
}

void InstallHelper::run() {
    if (!writeOrStop([&] { output_.writeTotal(totalUnits_); }))
        return;
    // Links on the way to the installation are followed only where nobody but root and this user
    // could have placed them.
    if (auto user = installingUser(tasks_))
        fileops::Confinement::forInstallingUser(*user);
    auto runner = fileops::PlatformFileOperationRunner::create(utils::directLauncher());
    for (const auto& task : tasks_) {
        task->addStatusListener(this);
        if (auto title = titleOf(*task); title && !writeOrStop([&] { output_.writeTitle(*title); }))
            return;
        std::int32_t units = execute(*task, *runner);
        doneUnits_ = addUnits(doneUnits_, units);
        if (!writeOrStop([&] { output_.writeProgress(doneUnits_); }))
            return;
        statusChanged("message", "Verifying...");
        if (!verify(*task)) {
            if (!writeOrStop([&] { output_.writeFailed(); }))
                return;
            break;
        }
    }
    if (!writeOrStop([&] { output_.writeFinished(); }))
        return;
    writeOrStop([&] { output_.close(); });
}

std::int32_t InstallHelper::execute(InstallTask& task, fileops::FileOperationRunner& runner) {
    auto found = workItems_.find(&task);
    if (found == workItems_.end()) {
        task.execute(runner);
        return 1;
    }
    WorkItem& probe = *found->second;
    std::int32_t units = probe.getUnits();
    // Should execute throw, the timer is stopped as it goes out of scope; the probe it samples belongs
    // to the helper and outlives it.
    OneShotTimer timer;
    WorkItemPoller(timer, probe).schedule();
    task.execute(runner);
    probe.stop(true);
    timer.stop();
    return units;
}

bool InstallHelper::verify(InstallTask& task) {
    bool verified = false;
    utils::traced([&] { verified = task.verify(); });
    return verified;
}

void InstallHelper::statusChanged(const std::string& key, const std::string& value) {
    try {
        if (key == "message")
            output_.writeStatus(value);
        else if (key == "debug")
            output_.writeDebug(value);
    } catch (const utils::IoError&) {
        // The interface has gone or the text is too long to send; the task goes on regardless.
    }
}

void InstallHelper::progressChanged(std::int32_t units) {
    try {
        output_.writeProgress(addUnits(doneUnits_, units));
    } catch (const utils::IoError&) {
        // A lost sample only delays the bar; the units-done record after the task will follow.
    }
}

} // namespace install::engine
