#include "install/engine/DeleteFilesTask.h"

#include "install/utils/PathUtils.h"
#include "install/utils/TreeWalk.h"

#include <sys/stat.h>

#include <stdexcept>
#include <typeindex>
#include <utility>

namespace install::engine {

using utils::PathUtils;

DeleteFilesTask::DeleteFilesTask(std::vector<std::string> paths) : paths_(std::move(paths)) {}

void DeleteFilesTask::execute(fileops::FileOperationRunner& runner) {
    for (const auto& path : paths_)
        if (PathUtils::exists(path))
            runner.removeTree(path); // a failure shows in verify
}

bool DeleteFilesTask::isDeletable(const std::string& path) {
    // A symbolic link, the path itself too, is judged by the folder that holds it, since removing it
    // removes the link and never what it leads to; a planted link to a folder the user cannot write
    // must not make an installation the user owns ask for administrator rights. The folders
    // themselves are never tested for writability, only what lies in them; an unlistable folder
    // counts as empty: the removal decides, and verify reports what is left.
    using utils::TreeWalk;
    return TreeWalk::walk(path, TreeWalk::Top::AsLink, [](const TreeWalk::Entry& entry) {
        if (!entry.status)
            return true; // missing: nothing to remove
        // A link that leads nowhere counts as missing, as it is never removed.
        if (S_ISLNK(entry.status->st_mode))
            return !PathUtils::exists(entry.path) || PathUtils::isWritable(PathUtils::parent(entry.path));
        return S_ISDIR(entry.status->st_mode) || PathUtils::isWritable(entry.path);
    });
}

bool DeleteFilesTask::mustEscalate() {
    for (const auto& path : paths_) {
        if (!isDeletable(path)) {
            debug(path + " not deletable, must escalate.");
            return true;
        }
    }
    return false;
}

bool DeleteFilesTask::verify() {
    for (const auto& path : paths_) {
        if (PathUtils::exists(path)) {
            debug(path + " exists, not deleted.");
            return false;
        }
    }
    return true;
}

std::int64_t DeleteFilesTask::getSize() {
    return 0;
}

TaskWireForm DeleteFilesTask::wireForm() {
    return TaskWireForm{
        std::type_index(typeid(DeleteFilesTask)),
        "DeleteFilesTask",
        {{"paths", WireForm::FileList}},
        [](const InstallTask& task) {
            const auto& del = dynamic_cast<const DeleteFilesTask&>(task);
            return std::vector<WireField>{WireField::fileList(del.paths_)};
        },
        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
            if (fields.size() != 1)
                throw std::invalid_argument("DeleteFilesTask: unexpected fields");
            return std::make_shared<DeleteFilesTask>(std::move(fields[0].files));
        },
    };
}

} // namespace install::engine
