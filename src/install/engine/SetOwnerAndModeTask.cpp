#include "install/engine/SetOwnerAndModeTask.h"

#include <stdexcept>
#include <typeindex>

namespace install::engine {

SetOwnerAndModeTask::SetOwnerAndModeTask(std::string target, std::string owner, std::string mode)
    : target_(std::move(target)), owner_(std::move(owner)), mode_(std::move(mode)) {}

void SetOwnerAndModeTask::execute(fileops::FileOperationRunner& runner) {
    // Owner first: a mode that takes rights away could otherwise stop the owner change.
    runner.changeOwner(target_, owner_);
    runner.changeMode(target_, mode_);
}

bool SetOwnerAndModeTask::mustEscalate() {
    return false;
}

bool SetOwnerAndModeTask::verify() {
    return true;
}

std::int64_t SetOwnerAndModeTask::getSize() {
    return 0;
}

TaskWireForm SetOwnerAndModeTask::wireForm() {
    return TaskWireForm{
        std::type_index(typeid(SetOwnerAndModeTask)),
        "SetOwnerAndModeTask",
        {{"target", WireForm::File}, {"owner", WireForm::Text}, {"mode", WireForm::Text}},
        [](const InstallTask& task) {
            const auto& set = dynamic_cast<const SetOwnerAndModeTask&>(task);
            return std::vector<WireField>{WireField::file(set.target_), WireField::sharedText(set.owner_),
                                          WireField::sharedText(set.mode_)};
        },
        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
            if (fields.size() != 3 || !fields[0].text || !fields[1].text || !fields[2].text)
                throw std::invalid_argument("SetOwnerAndModeTask: unexpected fields");
            return std::make_shared<SetOwnerAndModeTask>(
                std::move(*fields[0].text), std::move(*fields[1].text), std::move(*fields[2].text));
        },
    };
}

} // namespace install::engine
