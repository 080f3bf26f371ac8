#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/ProgressListener.h"
#include "install/engine/RecordWriter.h"
#include "install/engine/StatusListener.h"
#include "install/engine/WorkItem.h"
#include "install/utils/OutputStream.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace install::engine {

// Runs a task list in the helper process and reports it as records: the total first, then for each
// task its title, its texts, its probe's progress, the units done after it and its verification; a
// failed verification stops the list. It listens to its own tasks, so their lines become records.
class InstallHelper final : public StatusListener, public ProgressListener {
public:
    // Asks every task for its probe now, so that the total is known before anything runs; probes that
    // measure files take their sizes at this moment. The stream is not owned and must outlive the run.
    InstallHelper(TaskList tasks, utils::OutputStream& output);
    InstallHelper(const InstallHelper&) = delete;
    InstallHelper& operator=(const InstallHelper&) = delete;

    // Runs the list on the calling thread. A record that tells the interface where the run stands (the
    // total, a title, a task's units, the failure, the end) and cannot be written ends the run with
    // the error's trace on the error output: the interface has gone, so nothing more is worth doing.
    // An error a task's execute raises is not handled here: it leaves run, and the process with it.
    void run();

    // "message" and "debug" lines become status and debug records; other keys are ignored. A line
    // that cannot be written is dropped, so that the task in progress still runs to its end.
    void statusChanged(const std::string& key, const std::string& value) override;
    // The probe's count within the running task, reported as units done in the whole run. Called on
    // the probe's timer thread; a record that cannot be written is dropped.
    void progressChanged(std::int32_t units) override;

    // The title announced before a task of this kind runs, none for kinds that keep the last one.
    static std::optional<std::string> titleOf(const InstallTask& task);

private:
    // Writes one record that the run cannot go on without; false (after the trace) when it failed.
    template <typename Write> bool writeOrStop(Write&& write);
    // Runs one task with its probe sampled meanwhile; answers the units it counts.
    std::int32_t execute(InstallTask& task, fileops::FileOperationRunner& runner);
    bool verify(InstallTask& task);

    TaskList tasks_;
    RecordWriter output_;
    std::map<const InstallTask*, std::unique_ptr<WorkItem>> workItems_;
    // Written by the main thread only while no probe is sampled; read by the timer thread.
    std::atomic<std::int32_t> doneUnits_{0};
    std::int32_t totalUnits_ = 0;
};

} // namespace install::engine
