/*
 * Goes once through the archive's entries in stored order and sorts them into a map of folders and
 * a list of items. Each name is split into components and judged before it may add anything; a
 * refused entry sets a flag and is passed over, so the rest is still planned. The map is emptied
 * into the folder list at the end, which gives that list the map's order.
 */
#include "install/fileops/ExtractionPlan.h"

#include "install/fileops/ZipEntryName.h"
#include "install/utils/ErrorTrace.h"
#include "platform/fs/PrintableName.h"

#include <map>
#include <stdexcept>

namespace install::fileops {

namespace {

constexpr mode_t defaultFolderMode = 0755;

// Entries named so carry the other entries' resource forks and Finder data, not files of their own.
bool isMetadata(const std::string& name) {
    return name.rfind("__MACOSX", 0) == 0;
}

} // namespace

ExtractionPlan::ExtractionPlan(zip_t* archive, const std::string& zipPath, const std::string& folderPath) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        throw std::runtime_error(zip_strerror(archive));
    // Keyed by the relative path, whose order puts every folder after its parents.
    std::map<std::string, Folder> folders;
    std::map<std::string, std::size_t> itemOf;
    for (zip_int64_t index = 0; index < count; ++index) {
        ZipEntry entry = ZipEntry::read(archive, static_cast<zip_uint64_t>(index));
        std::vector<std::string> parts = ZipEntryName::components(entry.name);
        bool isFolder = entry.kind == ZipEntry::Kind::Folder;
        // Metadata entries are judged too: a hostile name there says what the archive is.
        if (ZipEntryName::isUnsafeName(entry.name) || (!isFolder && parts.empty())) {
            utils::writeErrorLine("Not extracting \"" + platform::fs::PrintableName::of(entry.name) +
                                  "\" of " + zipPath + ": its name could lead outside " + folderPath);
            refusedAny_ = true;
            continue;
        }
        if (isMetadata(entry.name))
            continue;

        // The last part of a file is its own name, so "a/b/c" enters "a" and "a/b". The
        // subtraction cannot wrap, since a file without parts was refused above.
        std::size_t depth = isFolder ? parts.size() : parts.size() - 1;
        std::string key;
        for (std::size_t i = 0; i < depth; ++i) {
            key += (i > 0 ? "/" : "") + parts[i];
            // A folder already entered is left as it is, so files beneath it don't undo its mode.
            auto [folder, added] = folders.try_emplace(key);
            if (added)
                folder->second.parts.assign(parts.begin(),
                                            parts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
        if (isFolder) {
            if (!parts.empty()) {
                // The loop has already entered this key, perhaps for an earlier file; of several
                // entries for one folder, the last sets the mode.
                Folder& folder = folders[key];
                folder.mode = entry.mode.value_or(defaultFolderMode);
                folder.entryName = entry.name;
            }
            continue;
        }
        std::string name = std::move(parts.back());
        parts.pop_back();
        std::string path = key.empty() ? name : key + "/" + name;
        Item item{std::move(entry), std::move(parts), std::move(name)};
        // A repeated name keeps its first position but takes the later entry's content.
        auto [found, added] = itemOf.try_emplace(path, items_.size());
        if (added)
            items_.push_back(std::move(item));
        else
            items_[found->second] = std::move(item);
    }
    folders_.reserve(folders.size());
    for (auto& [key, folder] : folders)
        folders_.push_back(std::move(folder));
}

} // namespace install::fileops
