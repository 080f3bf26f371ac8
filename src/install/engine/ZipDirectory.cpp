#include "install/engine/ZipDirectory.h"

#include "install/fileops/ZipArchive.h"
#include "install/fileops/ZipEntry.h"
#include "install/utils/IoError.h"

#include <stdexcept>

namespace install::engine {

std::optional<std::vector<ZipDirectory::Entry>> ZipDirectory::read(const std::string& zipPath) {
    int code = 0;
    fileops::ZipArchive::Handle archive = fileops::ZipArchive::open(zipPath, code);
    if (!archive) {
        if (code == ZIP_ER_NOZIP)
            return std::nullopt;
        throw utils::IoError(zipPath + ": " + fileops::ZipArchive::errorText(code));
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        throw utils::IoError(zipPath + ": " + zip_strerror(archive.get()));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        // Described as the extraction describes it, names as stored and kinds by the same reading
        // of the attributes, so that the expected files name exactly what it wrote.
        try {
            fileops::ZipEntry entry = fileops::ZipEntry::read(archive.get(), static_cast<zip_uint64_t>(i));
            entries.push_back({std::move(entry.name), entry.size, entry.kind});
        } catch (const std::runtime_error& error) {
            throw utils::IoError(zipPath + ": " + error.what());
        }
    }
    return entries;
}

} // namespace install::engine
