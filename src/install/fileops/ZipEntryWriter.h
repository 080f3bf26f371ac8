#pragma once

#include "install/fileops/TemporaryEntryName.h"
#include "install/fileops/ZipEntry.h"

#include <zip.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace install::fileops {

// Writes file and link entries of one open archive, each into a folder given by its descriptor. An
// entry is written under a new temporary name and renamed over its own name only once it is whole
// and its CRC matched, so that what stood at that name, a file or a link, is replaced and never
// written through. A failed entry leaves nothing at its name, not even what stood there before, so
// that a later check of the installed files finds it missing. What is put in place is remembered in
// `MadeInodes`, so that it alone gets owner and mode later. One writer serves one thread.
class ZipEntryWriter {
public:
    // `umask` limits the modes set, as it limits the modes of files the process makes. The entries
    // given to `write` may have been read from another handle on the same file.
    ZipEntryWriter(zip_t* archive, mode_t umask);

    // Writes `entry` (a file or a link) as `name` in `folder`. Throws std::exception saying why it
    // failed, once the entry's name has been cleared.
    void write(const ZipEntry& entry, int folder, const std::string& name);

private:
    // Each puts the entry in place as `name`; on failure nothing is left at its temporary name.
    void writeFile(const ZipEntry& entry, int folder, const std::string& name);
    void writeLink(const ZipEntry& entry, int folder, const std::string& name);
    // The archive may be open in another handle than the one that described the entry, and the file
    // may have changed in between: then the entry at that index is not the one described.
    void checkSameEntry(const ZipEntry& entry);
    // Reads the whole entry, CRC check included, handing each piece to `sink`.
    template <typename Sink> void read(const ZipEntry& entry, Sink&& sink);

    zip_t* archive_;
    mode_t umask_;
    std::vector<char> buffer_;
    TemporaryEntryName names_;
};

} // namespace install::fileops
