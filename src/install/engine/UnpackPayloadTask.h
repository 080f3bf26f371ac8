#pragma once

#include "install/engine/InstallTask.h"
#include "install/engine/TaskWireForm.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace install::engine {

class ExtractArchiveTask;
class SetOwnerAndModeTask;

// Puts one payload (a zip archive packed as one LZMA stream) into the install folder: decodes it to
// a temporary zip in "/tmp", extracts that, gives every extracted entry owner and mode, and removes
// the temporary zip.
class UnpackPayloadTask : public InstallTask {
public:
    // Reads the payload's unpacked size; throws when the header cannot be read.
    UnpackPayloadTask(std::string payloadPath, std::string destDir, std::string owner, std::string mode);
    ~UnpackPayloadTask() override;

    std::unique_ptr<WorkItem> createWorkItem(ProgressListener& listener) override;
    void execute(fileops::FileOperationRunner& runner) override;
    bool mustEscalate() override;
    bool verify() override;
    std::int64_t getSize() override;

    const std::string& payloadPath() const { return payloadPath_; }
    const std::string& destDir() const { return destDir_; }
    const std::string& owner() const { return owner_; }
    const std::string& mode() const { return mode_; }
    std::int64_t unpackedSize() const { return unpackedSize_; }
    // The temporary zip, once execute has made it; it stays when decoding fails.
    const std::optional<std::string>& tempZipPath() const { return tempZipPath_; }
    // The extraction of the temporary zip, once execute has made it; none before.
    const ExtractArchiveTask* extractTask() const { return extractTask_.get(); }

    // Bytes the running decoder has produced so far, or none when no decoding runs. Safe to call
    // from any thread at any moment.
    std::optional<std::int64_t> decodedBytes() const;

    static TaskWireForm wireForm();

private:
    struct FromWire {};
    UnpackPayloadTask(FromWire, std::string payloadPath, std::string destDir,
                      std::optional<std::string> tempZipPath, std::string owner, std::string mode,
                      std::int64_t unpackedSize);

    // Decodes the payload into the temporary zip and answers the zip's path; throws, with its trace
    // written, when the zip cannot be made or the payload cannot be decoded.
    std::string decodeToTemporaryZip();
    // The remembered temporary zip while it is still this process's file, else a new one.
    const std::string& temporaryZip();
    void setOwnerAndMode(fileops::FileOperationRunner& runner);

    std::string payloadPath_;
    std::string destDir_;
    std::optional<std::string> tempZipPath_;
    std::unique_ptr<ExtractArchiveTask> extractTask_;
    std::vector<std::unique_ptr<SetOwnerAndModeTask>> ownerTasks_;
    std::string owner_;
    std::string mode_;
    std::int64_t unpackedSize_ = -1;
    // -1 while no decoding runs; the decoder raises it as the window fills.
    std::atomic<std::int64_t> decoded_{-1};
};

} // namespace install::engine
