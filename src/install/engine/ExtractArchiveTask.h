#pragma once

#include "install/engine/ExpectedFile.h"
#include "install/engine/InstallTask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace install::engine {

// Extracts one zip archive into a folder through the file-operation runner, then checks that every entry
// the archive promised stands at its name as what it is: a regular file of its length, a folder, or a
// link that leads somewhere. Made in the helper by the unpacking task, which runs it itself; it never
// travels in a task list.
class ExtractArchiveTask : public InstallTask {
public:
    // Reads the archive's entry list; the zip must be complete. Never fails: an archive that cannot be
    // read, or that could write outside `destDir`, promises nothing and is never extracted.
    ExtractArchiveTask(std::string zipPath, std::string destDir);

    std::unique_ptr<WorkItem> createWorkItem(ProgressListener& listener) override;
    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::string& zipPath() const { return zipPath_; }
    const std::string& destDir() const { return destDir_; }
    // One per entry whose name does not begin with "__MACOSX", in directory order.
    const std::vector<ExpectedFile>& expectedFiles() const { return expectedFiles_; }
    std::int64_t totalSize() const { return totalSize_; }

private:
    void readEntryList();
    void refuse(const std::string& line);

    std::string zipPath_;
    std::string destDir_;
    std::vector<ExpectedFile> expectedFiles_;
    std::int64_t totalSize_ = 0;
    // Set only when the whole entry list was read and no name leads outside `destDir`.
    bool extractable_ = false;
};

} // namespace install::engine
