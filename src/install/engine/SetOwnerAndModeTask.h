#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"

#include <cstdint>
#include <string>

namespace install::engine {

// Gives one file or folder (not what is inside it) its owner and mode. The result is never read
// back: verify answers true.
class SetOwnerAndModeTask : public InstallTask {
public:
    SetOwnerAndModeTask(std::string target, std::string owner, std::string mode);

    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::string& target() const { return target_; }
    const std::string& owner() const { return owner_; }
    const std::string& mode() const { return mode_; }

    static TaskWireForm wireForm();

private:
    std::string target_;
    std::string owner_;
    std::string mode_;
};

} // namespace install::engine
