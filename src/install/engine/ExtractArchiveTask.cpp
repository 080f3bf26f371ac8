#include "install/engine/ExtractArchiveTask.h"

#include "install/engine/FileSizeProgress.h"
#include "install/engine/ZipDirectory.h"
#include "install/fileops/Confinement.h"
#include "install/fileops/ZipEntryName.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/IoError.h"
#include "install/utils/NearestExistingPath.h"
#include "install/utils/PathUtils.h"
#include "platform/fs/PathError.h"
#include "platform/fs/PrintableName.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace install::engine {

using utils::PathUtils;

namespace {

// Entries named so carry the other entries' resource forks and Finder data, not files of their own.
bool isMetadata(const std::string& name) {
    return name.rfind("__MACOSX", 0) == 0;
}

// The size cut to 32 bits. An entry of 2 GiB or more keeps the sign bit set, so that a size of 4 GiB
// or more cannot wrap round to a small length that a short, damaged file would match.
std::int32_t expectedSize(std::uint64_t size) {
    auto low = static_cast<std::uint32_t>(size);
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        low |= 0x80000000u;
    return static_cast<std::int32_t>(low);
}

std::int64_t addSaturating(std::int64_t total, std::uint64_t size) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    if (size > static_cast<std::uint64_t>(max - total))
        return max;
    return total + static_cast<std::int64_t>(size);
}

// Why what stands at the entry's name is not what the archive promised; nothing when it is. The
// entry is reached as the helper reaches what it writes, so that a link another user put on the
// way, or at the name itself, is judged rather than measured through: a folder or a look-alike tree
// of someone else's is no extracted file.
std::optional<std::string> mismatchOf(const ExpectedFile& file) {
    std::optional<platform::fs::GuardedResolver::Entry> entry;
    try {
        entry = fileops::Confinement::resolver().entry(file.path());
    } catch (const platform::fs::PathError& error) {
        if (error.code() == ENOENT)
            return "not found";
        return std::string("not reached: ") + error.what();
    }
    const int parent = entry->parent.fd.get();
    const char* name = entry->name.c_str();
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return "not found";
        return std::string("not looked at: ") + std::strerror(errno);
    }
    switch (file.kind()) {
    case ExpectedFile::Kind::Folder:
        if (!S_ISDIR(status.st_mode))
            return "not a folder";
        return std::nullopt;
    case ExpectedFile::Kind::Link: {
        if (!S_ISLNK(status.st_mode))
            return "not a link";
        // Its target is only looked at, never acted on, so the kernel may follow the link here: one
        // that leads nowhere leaves the game without what it names.
        struct stat target {};
        if (::fstatat(parent, name, &target, 0) != 0)
            return "not found";
        return std::nullopt;
    }
    case ExpectedFile::Kind::File:
        break;
    }
    if (!S_ISREG(status.st_mode))
        return "not a file";
    if (status.st_size != static_cast<off_t>(file.size()))
        return "incorrect size";
    return std::nullopt;
}

} // namespace

ExtractArchiveTask::ExtractArchiveTask(std::string zipPath, std::string destDir)
    : zipPath_(std::move(zipPath)), destDir_(std::move(destDir)) {
    readEntryList();
}

void ExtractArchiveTask::readEntryList() {
    std::optional<std::vector<ZipDirectory::Entry>> entries;
    try {
        entries = ZipDirectory::read(zipPath_);
    } catch (const utils::IoError& error) {
        // Nothing of a list that broke off is kept: a partial list would let verify pass a damaged
        // archive on a partial check.
        utils::writeTrace(error);
        return;
    }
    if (!entries)
        return;

    std::vector<ExpectedFile> expected;
    std::int64_t total = 0;
    for (const auto& entry : *entries) {
        if (fileops::ZipEntryName::isUnsafeName(entry.name)) {
            // Extraction runs as root: one entry that could land outside the folder refuses the whole
            // archive, and with nothing expected verify fails the installation at this payload.
            refuse("Not extracting " + zipPath_ + ": entry \"" + platform::fs::PrintableName::of(entry.name) +
                   "\" leads outside " + destDir_);
            return;
        }
        if (!isMetadata(entry.name))
            expected.emplace_back(destDir_ + "/" + entry.name, expectedSize(entry.size), entry.kind);
        total = addSaturating(total, entry.size);
    }
    expectedFiles_ = std::move(expected);
    totalSize_ = total;
    extractable_ = true;
}

void ExtractArchiveTask::refuse(const std::string& line) {
    debug(line);
    expectedFiles_.clear();
    extractable_ = false;
}

std::unique_ptr<WorkItem> ExtractArchiveTask::createWorkItem(ProgressListener& listener) {
    std::map<std::string, std::int32_t> expected;
    for (const auto& file : expectedFiles_)
        expected[file.path()] = file.size();
    return std::make_unique<FileSizeProgress>(std::move(expected), listener);
}

void ExtractArchiveTask::execute(fileops::FileOperationRunner& runner) {
    message("Writing files");
    if (!extractable_)
        return;
    runner.extractZip(zipPath_, destDir_);
}

bool ExtractArchiveTask::verify() {
    if (expectedFiles_.empty())
        return false;
    for (const auto& file : expectedFiles_) {
        if (auto mismatch = mismatchOf(file)) {
            debug("Verify failed on " + file.path() + ": " + *mismatch);
            return false;
        }
    }
    return true;
}

bool ExtractArchiveTask::mustEscalate() {
    if (PathUtils::exists(destDir_) && !PathUtils::isWritable(destDir_))
        return true;
    for (const auto& file : expectedFiles_) {
        auto found = utils::NearestExistingPath::of(file.path());
        if (!found || !PathUtils::isWritable(*found)) {
            debug(file.path() + " not writeable, must escalate.");
            return true;
        }
    }
    return false;
}

std::int64_t ExtractArchiveTask::getSize() {
    return totalSize_;
}

} // namespace install::engine
