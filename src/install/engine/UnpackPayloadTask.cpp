#include "install/engine/UnpackPayloadTask.h"

#include "install/engine/DeleteFilesTask.h"
#include "install/engine/ExtractArchiveTask.h"
#include "install/engine/LzmaAloneDecoder.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/TemporaryZipFile.h"
#include "install/engine/UnpackProgress.h"
#include "install/fileops/GuardedFile.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/FdStreams.h"
#include "install/utils/IoError.h"
#include "install/utils/PathUtils.h"
#include "install/utils/PayloadArchive.h"
#include "install/utils/TreeWalk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <typeindex>
#include <utility>

namespace install::engine {

using utils::PathUtils;

namespace {

// Below the folder itself the walk never follows a symbolic link: extraction replaces a link in its
// way rather than writing through it, so a link is writable when the folder that holds it is, and
// the walk only ever looks inside folders it found writable. A planted link to a folder the user
// cannot write must not make an installation the user owns ask for administrator rights.
bool isTreeWritable(InstallTask& task, const std::string& folder) {
    using utils::TreeWalk;
    return TreeWalk::walk(folder, TreeWalk::Top::Followed, [&task](const TreeWalk::Entry& entry) {
        if (entry.status && S_ISLNK(entry.status->st_mode))
            return true;
        if (PathUtils::isWritable(entry.path))
            return true;
        // The unwritable entry and each folder above it, up to the top's own entries, says so.
        if (!entry.ancestors.empty()) {
            task.debug(entry.path + " not writeable, must escalate.");
            for (auto above = entry.ancestors.rbegin(); above + 1 != entry.ancestors.rend(); ++above)
                task.debug(*above + " not writeable, must escalate.");
        }
        return false;
    });
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Closes the temporary zip on every way out; only a close on the way to success is checked, since
// a full disk may show only there.
class ZipDescriptor {
public:
    explicit ZipDescriptor(int fd) : fd_(fd) {}
    ~ZipDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ZipDescriptor(const ZipDescriptor&) = delete;
    ZipDescriptor& operator=(const ZipDescriptor&) = delete;

    int fd() const { return fd_; }
    void close(const std::string& path) {
        int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            throw utils::IoError(path + ": cannot close the temporary zip: " + std::strerror(errno));
    }

private:
    int fd_;
};

// Makes the decoded count answer none again once the decoder is gone, whichever way decoding ends.
class DecodedCountScope {
public:
    explicit DecodedCountScope(std::atomic<std::int64_t>& decoded) : decoded_(decoded) {}
    ~DecodedCountScope() { decoded_.store(-1, std::memory_order_relaxed); }
    DecodedCountScope(const DecodedCountScope&) = delete;
    DecodedCountScope& operator=(const DecodedCountScope&) = delete;

private:
    std::atomic<std::int64_t>& decoded_;
};

} // namespace

UnpackPayloadTask::UnpackPayloadTask(std::string payloadPath, std::string destDir, std::string owner,
                                     std::string mode)
    : payloadPath_(std::move(payloadPath)), destDir_(std::move(destDir)), owner_(std::move(owner)),
      mode_(std::move(mode)) {
    unpackedSize_ = utils::PayloadArchive(payloadPath_).getUnpackedSize();
}

UnpackPayloadTask::UnpackPayloadTask(FromWire, std::string payloadPath, std::string destDir,
                                     std::optional<std::string> tempZipPath, std::string owner,
                                     std::string mode, std::int64_t unpackedSize)
    : payloadPath_(std::move(payloadPath)), destDir_(std::move(destDir)),
      tempZipPath_(std::move(tempZipPath)), owner_(std::move(owner)), mode_(std::move(mode)),
      unpackedSize_(unpackedSize) {}

UnpackPayloadTask::~UnpackPayloadTask() = default;

std::unique_ptr<WorkItem> UnpackPayloadTask::createWorkItem(ProgressListener& listener) {
    return std::make_unique<UnpackProgress>(*this, listener, unpackedSize_);
}

std::optional<std::int64_t> UnpackPayloadTask::decodedBytes() const {
    std::int64_t decoded = decoded_.load(std::memory_order_relaxed);
    if (decoded < 0)
        return std::nullopt;
    return decoded;
}

void UnpackPayloadTask::execute(fileops::FileOperationRunner& runner) {
    message("Extracting files");
    std::string zip = decodeToTemporaryZip();

    // The tasks made here have no listener: their lines go to the error output.
    extractTask_ = std::make_unique<ExtractArchiveTask>(zip, destDir_);
    extractTask_->execute(runner);

    message("Changing file permissions");
    setOwnerAndMode(runner);

    message("Cleaning Up");
    DeleteFilesTask({zip}).execute(runner);
}

const std::string& UnpackPayloadTask::temporaryZip() {
    if (!tempZipPath_ || !TemporaryZipFile::isOwnFile(*tempZipPath_))
        tempZipPath_ = TemporaryZipFile::create(payloadPath_);
    return *tempZipPath_;
}

std::string UnpackPayloadTask::decodeToTemporaryZip() {
    try {
        const std::string zip = temporaryZip();
        DecodedCountScope counting(decoded_);
        LzmaAloneDecoder decoder(&decoded_);
        ZipDescriptor zipFile(TemporaryZipFile::openForWriting(zip));
        utils::FdOutputStream out(zipFile.fd(), false);
        // Read as root from wherever the task list says: a link there must not hand the helper a
        // file only root may read, nor a FIFO hold it up for good.
        utils::FdInputStream in(fileops::GuardedFile::openRegular(payloadPath_));
        decoder.decode(in, out);
        in.close();
        zipFile.close(zip);
        return zip;
    } catch (const std::exception& error) {
        // The temporary zip stays: what was decoded of it may tell what went wrong.
        utils::writeTrace(error);
        throw;
    }
}

void UnpackPayloadTask::setOwnerAndMode(fileops::FileOperationRunner& runner) {
    ownerTasks_.clear();
    for (const auto& file : extractTask_->expectedFiles()) {
        ownerTasks_.push_back(std::make_unique<SetOwnerAndModeTask>(file.file(), owner_, mode_));
        ownerTasks_.back()->execute(runner);
    }
}

bool UnpackPayloadTask::mustEscalate() {
    std::string folder = withoutTrailingSlashes(destDir_);
    if (!PathUtils::exists(folder))
        return !PathUtils::isWritable(PathUtils::parent(folder));
    return !isTreeWritable(*this, folder);
}

bool UnpackPayloadTask::verify() {
    if (!extractTask_)
        return false;
    bool verified = extractTask_->verify();
    for (const auto& task : ownerTasks_)
        verified = task->verify() && verified;
    return verified;
}

std::int64_t UnpackPayloadTask::getSize() {
    if (unpackedSize_ == -1) {
        try {
            unpackedSize_ = utils::PayloadArchive(payloadPath_).getUnpackedSize();
        } catch (const utils::IoError& error) {
            utils::writeTrace(error);
        }
    }
    return unpackedSize_;
}

TaskWireForm UnpackPayloadTask::wireForm() {
    return TaskWireForm{
        std::type_index(typeid(UnpackPayloadTask)),
        "UnpackPayloadTask",
        {{"payloadPath", WireForm::Text},
         {"destDir", WireForm::File},
         {"tempZipPath", WireForm::OptionalText},
         {"extractTask", WireForm::Nothing},
         {"ownerTasks", WireForm::Nothing},
         {"owner", WireForm::Text},
         {"mode", WireForm::Text},
         {"unpackedSize", WireForm::Int64}},
        [](const InstallTask& task) {
            const auto& unpack = dynamic_cast<const UnpackPayloadTask&>(task);
            return std::vector<WireField>{WireField::textValue(unpack.payloadPath_),
                                          WireField::file(unpack.destDir_),
                                          WireField::optionalText(unpack.tempZipPath_),
                                          WireField::nothing(),
                                          WireField::nothing(),
                                          WireField::sharedText(unpack.owner_),
                                          WireField::sharedText(unpack.mode_),
                                          WireField::int64(unpack.unpackedSize_)};
        },
        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
            if (fields.size() != 8 || !fields[0].text || !fields[1].text || !fields[5].text ||
                !fields[6].text)
                throw std::invalid_argument("UnpackPayloadTask: unexpected fields");
            return std::shared_ptr<UnpackPayloadTask>(new UnpackPayloadTask(
                FromWire{}, std::move(*fields[0].text), std::move(*fields[1].text), std::move(fields[2].text),
                std::move(*fields[5].text), std::move(*fields[6].text), fields[7].number));
        },
    };
}

} // namespace install::engine
