#pragma once

#include "install/engine/ProgressListener.h"
#include "install/engine/StatusListener.h"
#include "install/engine/WorkItem.h"
#include "install/fileops/FileOperationRunner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace install::engine {

// One step of an installation plan. Built in the interface process (where only mustEscalate and
// getSize run), copied to the helper through the task-list stream, executed and verified there.
class InstallTask {
public:
    virtual ~InstallTask() = default;

    // The probe of this task reporting to `listener`, or none: a task without one counts one unit.
    virtual std::unique_ptr<WorkItem> createWorkItem(ProgressListener& listener);
    // Performs the task. Expected conditions are reported, not thrown; verify finds what went wrong.
    virtual void execute(fileops::FileOperationRunner& runner) = 0;
    virtual bool mustEscalate() = 0;
    virtual bool verify() = 0;
    // The bytes the task will write.
    virtual std::int64_t getSize() = 0;

    // The listener is not owned and must outlive the task's run.
    void addStatusListener(StatusListener* listener);
    // A log line: to every listener, or to the error output when there is none.
    void debug(const std::string& text);
    // A status line, logged first through debug.
    void message(const std::string& text);

    // Listeners travel as an always-empty list; a copy arriving in the helper has none.
    const std::vector<StatusListener*>& listeners() const { return listeners_; }

private:
    std::vector<StatusListener*> listeners_;
};

using TaskList = std::vector<std::shared_ptr<InstallTask>>;

} // namespace install::engine
