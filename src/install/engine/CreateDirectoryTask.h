#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"

#include <cstdint>
#include <string>

namespace install::engine {

// Makes one folder, and its missing parents too when asked. Plans order their folder tasks parent
// first and never ask for the parents.
class CreateDirectoryTask : public InstallTask {
public:
    CreateDirectoryTask(std::string directory, bool withParents);

    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::string& directory() const { return directory_; }
    bool withParents() const { return withParents_; }

    static TaskWireForm wireForm();

private:
    std::string directory_;
    bool withParents_;
};

} // namespace install::engine
