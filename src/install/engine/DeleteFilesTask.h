#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace install::engine {

// Removes files and folder trees, in the order given; entries that do not exist are skipped. It
// reports nothing while it runs: verify names what is left.
class DeleteFilesTask : public InstallTask {
public:
    explicit DeleteFilesTask(std::vector<std::string> paths);

    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::vector<std::string>& paths() const { return paths_; }

    static TaskWireForm wireForm();

private:
    // Whether this process can remove the path and everything below it without more rights.
    static bool isDeletable(const std::string& path);

    std::vector<std::string> paths_;
};

} // namespace install::engine
