#include "install/engine/DeleteFilesTask.h"

#include "install/utils/PathUtils.h"

#include <sys/stat.h>

#include <set>
#include <stdexcept>
#include <typeindex>
#include <utility>

namespace install::engine {

using utils::PathUtils;

DeleteFilesTask::DeleteFilesTask(std::vector<std::string> paths) : paths_(std::move(paths)) {}

void DeleteFilesTask::execute(utils::FileOperationRunner& runner) {
    for (const auto& path : paths_)
        if (PathUtils::exists(path))
            runner.removeTree(path); // a failure shows in verify
}

bool DeleteFilesTask::isDeletable(const std::string& path) {
    // A symbolic link is judged by the folder that holds it, since removing it removes the link and
    // never what it leads to; a planted link to a folder the user cannot write must not make an
    // installation the user owns ask for administrator rights. The walk keeps its own stack, as a
    // tree anybody may have made can be deeper than the call stack allows, and enters each folder (by
    // device and inode) once, as a file system mounted inside the tree could lead back above it. The
    // folders themselves are never tested for writability, only what lies in them.
    std::set<std::pair<dev_t, ino_t>> entered;
    std::vector<std::string> pending{path};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0)
            continue; // missing: nothing to remove
        if (S_ISLNK(st.st_mode)) {
            // A link that leads nowhere counts as missing, as it is never removed.
            if (PathUtils::exists(current) && !PathUtils::isWritable(PathUtils::parent(current)))
                return false;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (!PathUtils::isWritable(current))
                return false;
            continue;
        }
        if (!entered.insert({st.st_dev, st.st_ino}).second)
            continue;
        // An unlistable folder counts as empty: the removal decides, and verify reports what is left.
        auto names = PathUtils::list(current);
        // Reversed onto the stack so that entries are tested in listing order, depth first.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_back(PathUtils::join(current, *name));
    }
    return true;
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
