#include "install/engine/CreateDirectoryTask.h"

#include "install/fileops/Confinement.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/NearestExistingPath.h"
#include "install/utils/PathUtils.h"
#include "platform/fs/PathError.h"

#include <cerrno>
#include <stdexcept>
#include <typeindex>

namespace install::engine {

using utils::PathUtils;

CreateDirectoryTask::CreateDirectoryTask(std::string directory, bool withParents)
    : directory_(std::move(directory)), withParents_(withParents) {}

void CreateDirectoryTask::execute(fileops::FileOperationRunner& runner) {
    if (PathUtils::exists(directory_))
        return;
    message("Creating directory: " + PathUtils::absolute(directory_));
    // A failed tool shows in verify.
    if (withParents_)
        runner.makeDirectories(directory_);
    else
        runner.makeDirectory(directory_);
}

bool CreateDirectoryTask::mustEscalate() {
    // The folder will be made inside the nearest path that exists, so that is where we must be able
    // to write. Nothing existing on the way (only possible for a relative path whose working folder
    // has gone) cannot be written either.
    auto nearest = utils::NearestExistingPath::of(directory_);
    if (nearest && PathUtils::isWritable(*nearest))
        return false;
    debug(directory_ + " not writeable, must escalate.");
    return true;
}

bool CreateDirectoryTask::verify() {
    // Reached as the later tasks will reach it: a folder that is there only through a link nobody
    // may follow (one in a folder other users can write) is no folder to install into.
    try {
        fileops::Confinement::resolver().folder(directory_);
        return true;
    } catch (const platform::fs::PathError& error) {
        if (error.code() != ENOENT)
            utils::writeErrorLine(error.what());
    }
    debug(directory_ + " does not exist.");
    return false;
}

std::int64_t CreateDirectoryTask::getSize() {
    return 0;
}

TaskWireForm CreateDirectoryTask::wireForm() {
    return TaskWireForm{
        std::type_index(typeid(CreateDirectoryTask)),
        "CreateDirectoryTask",
        {{"directory", WireForm::File}, {"withParents", WireForm::Boolean}},
        [](const InstallTask& task) {
            const auto& create = dynamic_cast<const CreateDirectoryTask&>(task);
            return std::vector<WireField>{WireField::file(create.directory_),
                                          WireField::boolean(create.withParents_)};
        },
        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
            if (fields.size() != 2 || !fields[0].text)
                throw std::invalid_argument("CreateDirectoryTask: unexpected fields");
            return std::make_shared<CreateDirectoryTask>(std::move(*fields[0].text), fields[1].number != 0);
        },
    };
}

} // namespace install::engine
