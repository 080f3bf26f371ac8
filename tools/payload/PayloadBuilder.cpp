/*
 * Zips the tree into a temporary file beside the output, encodes that into a second temporary and
 * renames the second to the output path. Guards on the stack own both temporaries, so they are
 * removed on return and on a throw alike.
 */
#include "PayloadBuilder.h"

#include "LzmaAloneEncoder.h"
#include "PayloadTree.h"
#include "ZipArchiveWriter.h"

#include <filesystem>
#include <stdexcept>

namespace tools::payload {

namespace {

namespace fs = std::filesystem;

// Removes a half-made file on the way out unless it was kept.
class PartialFile {
public:
    explicit PartialFile(std::string path) : path_(std::move(path)) {}
    ~PartialFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

PayloadBuilder::Result PayloadBuilder::build(const PayloadTree& tree, const std::string& outputPath,
                                             int level) {
    if (tree.entries().empty())
        throw std::runtime_error("nothing to pack into \"" + outputPath + "\"");
    PartialFile zip(outputPath + ".partial.zip");
    PartialFile packed(outputPath + ".partial");
    ZipArchiveWriter::write(tree, zip.path());
    LzmaAloneEncoder::encode(zip.path(), packed.path(), level);

    // Taken before the rename and before the guards run, while both files still exist under these
    // names.
    Result result{tree.entries().size(), fs::file_size(zip.path()), fs::file_size(packed.path())};
    std::error_code error;
    // After a successful rename the guard finds nothing under the old name and leaves the output
    // alone.
    fs::rename(packed.path(), outputPath, error);
    if (error)
        throw std::runtime_error("cannot write \"" + outputPath + "\": " + error.message());
    return result;
}

} // namespace tools::payload
