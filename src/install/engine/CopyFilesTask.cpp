#include "install/engine/CopyFilesTask.h"

#include "install/engine/CopyDestination.h"
#include "install/engine/CopyProgress.h"
#include "install/fileops/Confinement.h"
#include "install/fileops/GuardedFile.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/FdStreams.h"
#include "install/utils/FileTypeCreatorUtils.h"
#include "install/utils/IoError.h"
#include "install/utils/NearestExistingPath.h"
#include "install/utils/PathUtils.h"

#include <stdexcept>
#include <typeindex>
#include <utility>

namespace install::engine {

using utils::PathUtils;

namespace {

constexpr std::size_t chunkSize = 1024;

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

void CopyFilesTask::execute(fileops::FileOperationRunner& runner) {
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
    utils::FdInputStream in(fileops::GuardedFile::openRegular(source));
    // The helper copies as root into a folder any local user may write to: the copy is a file of its
    // own put over the destination's name, so nothing someone placed there is ever written through.
    CopyDestination copy(destination);
    utils::FdOutputStream out(copy.fd(), false);
    try {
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
        if (auto codes =
                utils::FileTypeCreatorUtils::getFileTypeAndCreator(fileops::Confinement::pathOf(in.fd())))
            utils::FileTypeCreatorUtils::setFileTypeAndCreator(fileops::Confinement::pathOf(copy.fd()),
                                                               *codes);
    } catch (...) {
        // What was written goes in place all the same, so that verify finds a short copy rather than
        // an older whole one.
        utils::traced([&] { copy.putInPlace(); });
        throw;
    }
    in.close();
    copy.putInPlace();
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
