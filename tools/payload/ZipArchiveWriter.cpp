/*
 * Writes a tree's entries to a zip file through libzip, which puts off the real work. Adding an
 * entry merely registers a source; the content is generated and written inside zip_close(). The
 * tree and the failure string must therefore last until that call is over. Each entry is added
 * first and then given its method, Unix mode and date through the index that adding returned.
 */
#include "ZipArchiveWriter.h"

#include "ContentGenerator.h"
#include "PayloadTree.h"

#include <zip.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace tools::payload {

namespace {

// 14 March 2008, 12:00, as MS-DOS date and time: the release date of the 1.8.0 files.
constexpr zip_uint16_t DOS_DATE = ((2008 - 1980) << 9) | (3 << 5) | 14;
constexpr zip_uint16_t DOS_TIME = 12 << 11;

// A libzip source that makes a file's content only when libzip comes to write it, so that a large
// tree never sits in memory whole.
class GeneratedSource {
public:
    // A content that cannot be made leaves its reason in `failure`, since libzip passes on only a code.
    GeneratedSource(const PayloadEntry& file, std::uint64_t treeSeed, std::string& failure)
        : file_(file), treeSeed_(treeSeed), failure_(failure) {
        zip_error_init(&error_);
    }
    ~GeneratedSource() { zip_error_fini(&error_); }

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<GeneratedSource*>(self)->handle(data, length, command);
    }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            try {
                // The content is made anew on each open, and the offset goes back to the start
                // with it, so a source can be read more than once.
                content_ = ContentGenerator::generate(file_, treeSeed_);
            } catch (const std::exception& error) {
                failure_ = error.what();
                zip_error_set(&error_, ZIP_ER_READ, 0);
                return -1;
            }
            offset_ = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Once the offset reaches the end this is 0, which libzip takes as the end of the
            // data. The offset never passes the size, so the subtraction cannot wrap.
            const std::size_t count = std::min<std::size_t>(length, content_.size() - offset_);
            std::memcpy(data, content_.data() + offset_, count);
            offset_ += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            // The swap gives the memory back, which clear() need not do; without it the contents
            // of files already written would pile up.
            std::string().swap(content_);
            return 0;
        case ZIP_SOURCE_STAT: {
            // The macro yields null and sets the error when the buffer is too small for the
            // structure.
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            // The size comes from the entry, so libzip can ask for it without the content being
            // made.
            stat->size = file_.size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE:
            // libzip owns the object once the source exists, and this is the last command it
            // sends; nothing may touch the object afterwards.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // A reference into the tree's entries, not a copy, so the tree must not change before the
    // archive is closed.
    const PayloadEntry& file_;
    std::uint64_t treeSeed_;
    std::string& failure_;
    std::string content_;
    std::size_t offset_ = 0;
    zip_error_t error_;
};

// Prefers the recorded reason to libzip's message. The text is copied into the exception before
// unwinding discards the archive.
[[noreturn]] void fail(zip_t* archive, const std::string& what, const std::string& failure = "") {
    throw std::runtime_error(what + ": " + (failure.empty() ? zip_strerror(archive) : failure));
}

zip_source_t* sourceFor(zip_t* archive, const PayloadEntry& entry, std::uint64_t treeSeed,
                        std::string& failure) {
    // A link is stored as a file whose content is its target. The final 0 leaves the buffer with
    // the entry, and libzip reads from it later.
    if (entry.type == PayloadEntry::Type::Link)
        return zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    auto* generated = new GeneratedSource(entry, treeSeed, failure);
    zip_source_t* source = zip_source_function(archive, &GeneratedSource::callback, generated);
    // Without a source libzip has not taken the object over, so it is still ours to delete.
    if (!source)
        delete generated;
    return source;
}

zip_int64_t addEntry(zip_t* archive, const PayloadEntry& entry, std::uint64_t treeSeed,
                     std::string& failure) {
    if (entry.type == PayloadEntry::Type::Folder)
        return zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
    zip_source_t* source = sourceFor(archive, entry, treeSeed, failure);
    if (!source)
        fail(archive, "cannot make the data of \"" + entry.name + "\"");
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only when adding succeeds. Freeing it here also deletes
    // the generator behind it, through the free command.
    if (index < 0)
        zip_source_free(source);
    return index;
}

std::uint32_t fileTypeBits(PayloadEntry::Type type) {
    switch (type) {
    case PayloadEntry::Type::Folder:
        return S_IFDIR;
    case PayloadEntry::Type::Link:
        return S_IFLNK;
    default:
        return S_IFREG;
    }
}

} // namespace

void ZipArchiveWriter::write(const PayloadTree& tree, const std::string& zipPath) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const std::string message = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        throw std::runtime_error("cannot create \"" + zipPath + "\": " + message);
    }
    // Drops the archive without writing it when anything below throws.
    auto discard = std::unique_ptr<zip_t, void (*)(zip_t*)>(archive, zip_discard);

    std::string failure;
    for (const auto& entry : tree.entries()) {
        const zip_int64_t index = addEntry(archive, entry, tree.seed(), failure);
        if (index < 0)
            fail(archive, "cannot add \"" + entry.name + "\"");
        const auto at = static_cast<zip_uint64_t>(index);
        // Folders and links are stored as they are, whatever the tree asks for its files.
        const zip_int32_t method =
            entry.type == PayloadEntry::Type::File && tree.deflate() ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
        // The Unix type and mode belong in the upper 16 bits of the attributes: a regular file
        // with 0644 is 0x81A4, which becomes 0x81A40000.
        if (zip_set_file_compression(archive, at, method, 0) < 0 ||
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                             (fileTypeBits(entry.type) | entry.mode) << 16) < 0 ||
            zip_file_set_dostime(archive, at, DOS_TIME, DOS_DATE, 0) < 0)
            fail(archive, "cannot describe \"" + entry.name + "\"");
    }
    // Content that cannot be generated shows up here rather than when the entry was added, which
    // is why the failure string is passed on.
    if (zip_close(archive) < 0)
        fail(archive, "cannot write \"" + zipPath + "\"", failure);
    // A successful close has already freed the archive, so the guard must let go of it; after a
    // failed close it is still there to discard.
    discard.release();
}

} // namespace tools::payload
