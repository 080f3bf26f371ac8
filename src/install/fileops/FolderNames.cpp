/*
 * Reads raw directory records into a stack buffer until a batch is full or the listing ends. When
 * it answers false, the names read before the failure may still be in the list.
 */
#include "install/fileops/FolderNames.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace install::fileops {

namespace {
// Room for a batch of ordinary names in one read; longer names take more reads, never more memory.
constexpr std::size_t BUFFER_SIZE = 4096;
} // namespace

bool FolderNames::first(int folderFd, const Skipped& skipped, std::vector<std::string>& names) {
    names.clear();
    // The read position belongs to the descriptor and stays where the last call left it.
    if (::lseek(folderFd, 0, SEEK_SET) != 0)
        return false;
    alignas(dirent64) char buffer[BUFFER_SIZE];
    for (;;) {
        const ssize_t got = ::getdents64(folderFd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Moves on before the test below, whose continue would otherwise meet the same record
            // for ever.
            at += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == ".." || skipped.contains(name))
                continue;
            names.emplace_back(name);
            if (names.size() == BATCH)
                return true;
        }
    }
}

} // namespace install::fileops
