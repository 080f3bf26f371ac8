#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace install::engine {

// Copies files byte for byte into one folder and carries each file's type and creator codes over to
// its copy. The copy keeps a counter per destination file that the progress probe reads from the
// timer thread while the copy runs.
class CopyFilesTask : public InstallTask {
public:
    CopyFilesTask(std::vector<std::string> sources, std::string destDir);

    std::unique_ptr<WorkItem> createWorkItem(ProgressListener& listener) override;
    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::vector<std::string>& sources() const { return sources_; }
    const std::string& destDir() const { return destDir_; }
    // The absolute destination of each source, in source order; sources of the same name share one.
    std::vector<std::string> destinationFiles() const;
    // Bytes copied so far into one destination (by its absolute path): none before execute has made
    // the counters, or for a path that has none. Safe to call from any thread at any moment.
    std::optional<std::int64_t> copiedBytes(const std::string& destination) const;

    static TaskWireForm wireForm();

private:
    using CounterTable = std::map<std::string, std::atomic<std::int64_t>>;

    void copyFile(const std::string& source, const std::string& destination,
                  std::atomic<std::int64_t>& counter);

    std::vector<std::string> sources_;
    std::string destDir_;
    // Every table that was ever published stays alive with the task, so a probe that still holds an
    // older one never reads freed memory.
    std::vector<std::unique_ptr<CounterTable>> tables_;
    // Published only once complete; after that only the counters in it change.
    std::atomic<const CounterTable*> copiedBytes_{nullptr};
};

} // namespace install::engine
