/*
 * Walks a real folder depth first and adds each link, folder and file to the tree under its path
 * relative to the start. File contents are not read here; an entry keeps the source path and the
 * length found now.
 */
#include "FolderReader.h"

#include "PayloadTree.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tools::payload {

namespace {

namespace fs = std::filesystem;

void readFolder(const fs::path& folder, const std::string& prefix, PayloadTree& tree) {
    std::vector<fs::directory_entry> children;
    for (const auto& child : fs::directory_iterator(folder))
        children.push_back(child);
    // The file system lists children in no fixed order. Sorting each folder before descending
    // makes the whole walk repeatable.
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });

    for (const auto& child : children) {
        const std::string name = prefix + child.path().filename().string();
        // Looks at the link itself, not its target. A link to a folder is therefore not walked,
        // and one that points back up cannot cause an endless descent.
        const fs::file_status status = child.symlink_status();
        const auto mode = static_cast<std::uint32_t>(status.permissions() & fs::perms::mask);
        if (fs::is_symlink(status)) {
            tree.addLink(name, fs::read_symlink(child.path()).string());
        } else if (fs::is_directory(status)) {
            // The folder is added before its contents; the slash at the end marks it as a folder.
            tree.addFolder(name + "/");
            readFolder(child.path(), name + "/", tree);
        } else if (fs::is_regular_file(status)) {
            PayloadEntry entry;
            entry.name = name;
            entry.kind = ContentKind::Disk;
            entry.data = child.path().string();
            entry.size = child.file_size();
            entry.mode = mode;
            tree.addFile(std::move(entry));
        } else {
            throw std::runtime_error("\"" + child.path().string() + "\" is not a file, folder or link");
        }
    }
}

} // namespace

void FolderReader::read(const std::string& folder, PayloadTree& tree) {
    try {
        readFolder(folder, "", tree);
    } catch (const fs::filesystem_error& error) {
        throw std::runtime_error(error.what());
    }
}

} // namespace tools::payload
