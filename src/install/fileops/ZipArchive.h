#pragma once

#include <zip.h>

#include <memory>
#include <string>

namespace install::fileops {

// Zip archives opened for reading with libzip.
struct ZipArchive {
    using Handle = std::unique_ptr<zip_t, void (*)(zip_t*)>;

    // Opened read-only with the consistency check, which compares every entry's local header with
    // the directory, so that an archive whose headers name other files than its directory is refused
    // rather than trusted. Empty, with `code` set to libzip's error code, when that fails.
    static Handle open(const std::string& path, int& code);

    // One more handle on an archive that `open` has checked, for another thread: read-only, without
    // the check, which would read every local header again. Whoever reads through it compares its
    // entries with those of the checked handle, since the file may have changed in between.
    static Handle reopen(const std::string& path, int& code);

    // libzip's text for an error code that `open` set.
    static std::string errorText(int code);
};

} // namespace install::fileops
