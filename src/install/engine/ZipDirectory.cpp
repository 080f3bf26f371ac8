#include "install/engine/ZipDirectory.h"

#include "install/utils/IoError.h"

#include <zip.h>

#include <memory>

namespace install::engine {

namespace {

std::string openErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

std::optional<std::vector<ZipDirectory::Entry>> ZipDirectory::read(const std::string& zipPath) {
    int code = 0;
    // The consistency check compares every entry's local header with the directory, so an archive
    // whose headers name other files than its directory is refused rather than trusted.
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(
        zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), zip_discard);
    if (!archive) {
        if (code == ZIP_ER_NOZIP)
            return std::nullopt;
        throw utils::IoError(zipPath + ": " + openErrorText(code));
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        throw utils::IoError(zipPath + ": " + zip_strerror(archive.get()));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            throw utils::IoError(zipPath + ": " + zip_strerror(archive.get()));
        if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            throw utils::IoError(zipPath + ": entry " + std::to_string(i) + " has no name or size");
        entries.push_back({stat.name, stat.size});
    }
    return entries;
}

} // namespace install::engine
