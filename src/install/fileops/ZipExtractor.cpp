#include "install/fileops/ZipExtractor.h"

#include "install/fileops/ExtractionFolders.h"
#include "install/fileops/ExtractionPlan.h"
#include "install/fileops/FileCreationMask.h"
#include "install/fileops/ZipArchive.h"
#include "install/fileops/ZipEntryWriter.h"
#include "install/utils/ErrorTrace.h"
#include "platform/fs/PrintableName.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace install::fileops {

namespace {

// Past this, more threads only wait on each other in the file system.
constexpr unsigned mostThreads = 8;

unsigned threadCount(unsigned asked, std::size_t items) {
    unsigned count =
        asked != 0 ? asked : std::min(std::max(std::thread::hardware_concurrency(), 1u), mostThreads);
    return static_cast<unsigned>(std::clamp<std::size_t>(items, 1, count));
}

// Half the open-file limit: the other half is left to the threads' archives and files and to the rest
// of the process. Folders past that are walked to again for each file.
std::size_t folderDescriptorsToKeep() {
    constexpr std::size_t most = 1 << 16;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY)
        return most;
    return std::min<std::size_t>(limit.rlim_cur / 2, most);
}

void reportEntry(const std::string& name, const std::string& folderPath, const std::string& why) {
    utils::writeErrorLine("Cannot extract \"" + platform::fs::PrintableName::of(name) + "\" into " +
                          folderPath + ": " + why);
}

// Makes every folder the plan names, in order, one thread alone: files are written into them next.
bool makeFolders(const ExtractionPlan& plan, ExtractionFolders& folders, const std::string& folderPath) {
    bool made = true;
    for (const auto& folder : plan.folders()) {
        try {
            folders.make(folder.parts, folder.mode);
        } catch (const std::exception& error) {
            // A folder only implied is no entry of its own: the entries beneath it say that they failed.
            if (!folder.entryName.empty()) {
                reportEntry(folder.entryName, folderPath, error.what());
                made = false;
            }
        }
    }
    return made;
}

// Writes the plan's files and links with `threads` threads. A libzip handle serves one thread at a
// time, so each helper thread opens the archive again, and joins in once it has; one that cannot
// leaves its share to the others. They open it one after another: opening converts every entry's
// DOS time with mktime, which glibc runs under one lock for the whole process, and threads opening
// side by side spend longer waiting for it than they would in turn.
bool writeItems(zip_t* archive, const std::string& zipPath, const ExtractionPlan& plan,
                const ExtractionFolders& folders, const std::string& folderPath, unsigned threads) {
    const auto& items = plan.items();
    const mode_t umask = FileCreationMask::current();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> written{true};
    auto work = [&](zip_t* own) {
        ZipEntryWriter writer(own, umask);
        for (std::size_t i; (i = next.fetch_add(1)) < items.size();) {
            const auto& item = items[i];
            try {
                writer.write(item.entry, folders.reach(item.folder).fd(), item.name);
            } catch (const std::exception& error) {
                reportEntry(item.entry.name, folderPath, error.what());
                written = false;
            }
        }
    };
    std::mutex opening;
    std::vector<std::jthread> helpers;
    try {
        for (unsigned i = 1; i < threads; ++i)
            helpers.emplace_back([&] {
                int code = 0;
                std::unique_lock lock(opening);
                ZipArchive::Handle own = ZipArchive::reopen(zipPath, code);
                lock.unlock();
                try {
                    if (own)
                        work(own.get());
                } catch (const std::exception&) {
                    // Without its writer, this thread leaves its share to the others.
                }
            });
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones there are share the work.
    }
    work(archive);
    helpers.clear();
    return written;
}

} // namespace

bool ZipExtractor::extract(const std::string& zipPath, int folderFd, const std::string& folderPath,
                           unsigned threads) {
    int code = 0;
    ZipArchive::Handle archive = ZipArchive::open(zipPath, code);
    if (!archive) {
        utils::writeErrorLine("Cannot open the archive " + zipPath + ": " + ZipArchive::errorText(code));
        return false;
    }
    std::optional<ExtractionPlan> plan;
    try {
        plan.emplace(archive.get(), zipPath, folderPath);
    } catch (const std::runtime_error& error) {
        utils::writeErrorLine("Cannot read the archive " + zipPath + ": " + error.what());
        return false;
    }
    ExtractionFolders folders(folderFd, folderDescriptorsToKeep());
    bool made = makeFolders(*plan, folders, folderPath);
    bool written = writeItems(archive.get(), zipPath, *plan, folders, folderPath,
                              threadCount(threads, plan->items().size()));
    return !plan->refusedAny() && made && written;
}

} // namespace install::fileops
