#include "DemoCd.h"

#include "install/utils/FileTypeCreatorUtils.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tools::democd {

namespace {

namespace fs = std::filesystem;
using install::utils::FileTypeCreatorUtils;

struct TagFile {
    const char* name;
    const char* content;
    // Both empty for a file without codes.
    char type[5];
    char creator[5];
};

constexpr std::array<TagFile, 5> TAG_FILES = {{
    {"international small install",
     "Vorn II international edition: small install (game, maps, English speech)\n", "", ""},
    {"international large install",
     "Vorn II international edition: large install (all languages, movies, music)\n", "", ""},
    {"small install", "Vorn II: small install (game and maps)\n", "vTAG", "VRN2"},
    {"medium install", "Vorn II: medium install (game, maps, speech and music)\n", "vTAG", "VRN2"},
    {"large install", "Vorn II: large install (game, maps, speech, music and movies)\n", "vTAG", "VRN2"},
}};

void giveCodes(const fs::path& path, const TagFile& tag) {
    const install::utils::TypeCreator codes{FileTypeCreatorUtils::code(tag.type),
                                            FileTypeCreatorUtils::code(tag.creator)};
    FileTypeCreatorUtils::setFileTypeAndCreator(path.string(), codes);
    // A file system without user attributes keeps no codes; the CD still works, it only shows less.
    if (FileTypeCreatorUtils::getFileTypeAndCreator(path.string()) != codes)
        std::fprintf(stderr, "democdbuilder: warning: \"%s\" keeps no type and creator codes here\n",
                     path.c_str());
}

} // namespace

void DemoCd::write(const std::string& root) {
    const fs::path tags = fs::path(root) / "tags";
    fs::create_directories(tags);
    for (const auto& tag : TAG_FILES) {
        const fs::path path = tags / tag.name;
        // Removed first, so that codes of an earlier build do not stay on a file that has none now.
        fs::remove(path);
        std::ofstream out(path, std::ios::binary);
        out << tag.content;
        out.close();
        if (!out)
            throw std::runtime_error("cannot write \"" + path.string() + "\"");
        if (tag.type[0] != '\0')
            giveCodes(path, tag);
    }
}

} // namespace tools::democd
