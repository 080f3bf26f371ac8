#include "install/engine/CopyFilesTask.h"

#include "install/engine/CopyProgress.h"
#include "install/utils/Confinement.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/FdStreams.h"
#include "install/utils/FileTypeCreatorUtils.h"
#include "install/utils/IoError.h"
#include "install/utils/NearestExistingPath.h"
#include "install/utils/PathUtils.h"
#include "platform/fs/PathError.h"

#include <fcntl.h>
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

constexpr std::size_t chunkSize = 1024;

platform::fs::GuardedResolver::Entry resolve(const std::string& path) {
    try {
        return utils::Confinement::resolver().entry(path);
    } catch (const platform::fs::PathError& error) {
        throw utils::IoError(path + ": not reached: " + error.what());
    }
}

[[noreturn]] void failOn(const std::string& path, const char* what) {
    throw utils::IoError(path + ": " + what + ": " + std::strerror(errno));
}

[[noreturn]] void refuse(const std::string& path, const char* what) {
    throw utils::IoError(path + ": " + what);
}

bool isOrdinaryFile(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// The helper may read as root what the user chose as a CD, so only a regular file that is the
// source itself is read: never a link's target (a link to a file only root may read would hand its
// content to the user), never a FIFO or device, which could block the copy or never end.
int openSource(const std::string& path) {
    platform::fs::GuardedResolver::Entry entry = resolve(path);
    int fd =
        ::openat(entry.parent.fd.get(), entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failOn(path, "cannot open");
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(path, "not a regular file; not copying it");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The helper copies as root into a folder any local user may write to, so the destination is
// reached beneath the folder's checked descriptor and never written through a link someone placed
// there: the link itself is replaced by the copy. A FIFO or device in its place, or a second name of
// a file elsewhere, is refused rather than waited on or written to.
int openDestination(const std::string& path) {
    platform::fs::GuardedResolver::Entry entry = resolve(path);
    const int folder = entry.parent.fd.get();
    const char* name = entry.name.c_str();
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(folder, name, flags, 0600);
    if (fd < 0 && errno == ELOOP) {
        if (::unlinkat(folder, name, 0) != 0)
            failOn(path, "cannot replace link");
        fd = ::openat(folder, name, flags | O_EXCL, 0600);
    }
    if (fd < 0)
        failOn(path, "cannot create");
    if (!isOrdinaryFile(fd)) {
        ::close(fd);
        refuse(path, "not a regular file of its own; not writing it");
    }
    // Cut only once it is known to be an ordinary file; it keeps its owner and mode.
    if (::ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        failOn(path, "cannot empty");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

CopyFilesTask::CopyFilesTask(std::vector<std::string> sources, std::string destDir)
    : sources_(std::move(sources)), destDir_(std::move(destDir)) {}

std::vector<std::string> CopyFilesTask::destinationFiles() const {
    std::string folder = PathUtils::absolute(destDir_);
    std::vector<std::string> destinations;
    destinations.reserve(sources_.size());
    for (const auto& source : sources_)
        destinations.push_back(folder + "/" + PathUtils::name(source));
    return destinations;
}

std::optional<std::int64_t> CopyFilesTask::copiedBytes(const std::string& destination) const {
    const CounterTable* table = copiedBytes_.load(std::memory_order_acquire);
    if (!table)
        return std::nullopt;
    auto it = table->find(destination);
    if (it == table->end())
        return std::nullopt;
    return it->second.load(std::memory_order_relaxed);
}

std::unique_ptr<WorkItem> CopyFilesTask::createWorkItem(ProgressListener& listener) {
    std::map<std::string, std::int32_t> expected;
    std::vector<std::string> destinations = destinationFiles();
    for (std::size_t i = 0; i < sources_.size(); ++i)
        expected[destinations[i]] = static_cast<std::int32_t>(PathUtils::length(sources_[i]));
    return std::make_unique<CopyProgress>(std::move(expected), listener, *this);
}

void CopyFilesTask::execute(utils::FileOperationRunner& runner) {
    std::string folder = PathUtils::absolute(destDir_);
    if (!PathUtils::exists(folder)) {
        message("Creating directory: " + folder);
        runner.makeDirectories(folder);
    }

    std::vector<std::string> destinations = destinationFiles();
    auto table = std::make_unique<CounterTable>();
    for (const auto& destination : destinations)
        table->try_emplace(destination, 0);
    copiedBytes_.store(table.get(), std::memory_order_release);
    CounterTable& counters = *table;
    tables_.push_back(std::move(table));

    for (std::size_t i = 0; i < sources_.size(); ++i) {
        message("Copying file: " + PathUtils::name(sources_[i]));
        try {
            copyFile(sources_[i], destinations[i], counters.at(destinations[i]));
        } catch (const utils::IoError& error) {
            // The damage stays for verify to report; the other files are still copied.
            utils::writeTrace(error);
        }
    }
}

void CopyFilesTask::copyFile(const std::string& source, const std::string& destination,
                             std::atomic<std::int64_t>& counter) {
    utils::FdInputStream in(openSource(source));
    utils::FdOutputStream out(openDestination(destination));
    std::uint8_t buffer[chunkSize];
    for (;;) {
        std::size_t n = in.read(buffer, chunkSize);
        if (n == 0)
            break;
        out.write(buffer, n);
        out.flush();
        // Raised only once the chunk is in the file, so the probe never runs ahead of the disk.
        counter.fetch_add(static_cast<std::int64_t>(n), std::memory_order_relaxed);
    }
    // Through the open descriptors: by the time the codes are carried over, either name may lead
    // somewhere else.
    if (auto codes = utils::FileTypeCreatorUtils::getFileTypeAndCreator(utils::Confinement::pathOf(in.fd())))
        utils::FileTypeCreatorUtils::setFileTypeAndCreator(utils::Confinement::pathOf(out.fd()), *codes);
    in.close();
    out.close();
}

bool CopyFilesTask::mustEscalate() {
    auto found = utils::NearestExistingPath::of(destDir_);
    if (!found || !PathUtils::isWritable(*found)) {
        debug(found.value_or(destDir_) + " not writeable, must escalate.");
        return true;
    }
    for (const auto& source : sources_) {
        if (!PathUtils::isReadable(source)) {
            debug(source + " not readable, must escalate.");
            return true;
        }
    }
    return false;
}

bool CopyFilesTask::verify() {
    std::vector<std::string> destinations = destinationFiles();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        if (!PathUtils::exists(destinations[i])) {
            debug(destinations[i] + " does not exist.");
            return false;
        }
        if (PathUtils::length(destinations[i]) != PathUtils::length(sources_[i])) {
            debug(destinations[i] + " has incorrect length.");
            return false;
        }
    }
    return true;
}

std::int64_t CopyFilesTask::getSize() {
    std::int64_t size = 0;
    for (const auto& source : sources_)
        size += PathUtils::length(source);
    return size;
}

TaskWireForm CopyFilesTask::wireForm() {
    return TaskWireForm{
        std::type_index(typeid(CopyFilesTask)),
        "CopyFilesTask",
        {{"sources", WireForm::FileList}, {"destDir", WireForm::File}, {"copiedBytes", WireForm::Nothing}},
        [](const InstallTask& task) {
            const auto& copy = dynamic_cast<const CopyFilesTask&>(task);
            return std::vector<WireField>{WireField::fileList(copy.sources_), WireField::file(copy.destDir_),
                                          WireField::nothing()};
        },
        [](std::vector<WireField>&& fields) -> std::shared_ptr<InstallTask> {
            if (fields.size() != 3 || !fields[1].text)
                throw std::invalid_argument("CopyFilesTask: unexpected fields");
            return std::make_shared<CopyFilesTask>(std::move(fields[0].files), std::move(*fields[1].text));
        },
    };
}

} // namespace install::engine
