/*
 * Collects the entries of a payload in order and refuses names that clash. The public adders all
 * end in add(), which checks the name, puts in the folders leading to it and then appends the
 * entry itself. Two sets record what is taken: names_ holds folders with their trailing slash,
 * nonFolders_ holds files and links, and a name is never in both. Both sets have to be updated
 * together with entries_, or later clashes go unnoticed.
 */
#include "PayloadTree.h"

#include "AppleDouble.h"

#include <stdexcept>

namespace tools::payload {

namespace {

std::string withoutSlash(const std::string& name) {
    return !name.empty() && name.back() == '/' ? name.substr(0, name.size() - 1) : name;
}

} // namespace

void PayloadTree::checkName(const std::string& name) {
    const std::string bare = withoutSlash(name);
    if (bare.empty() || bare.front() == '/')
        throw std::invalid_argument("entry name must be relative: \"" + name + "\"");
    std::size_t start = 0;
    // The test is <= so that an empty last part is seen too: "a//" loses one slash, and after "a"
    // the search starts at 2, the end of "a/", where the part is empty and is refused.
    while (start <= bare.size()) {
        std::size_t end = bare.find('/', start);
        if (end == std::string::npos)
            end = bare.size();
        const std::string part = bare.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            throw std::invalid_argument("entry name has an empty, \".\" or \"..\" part: \"" + name + "\"");
        start = end + 1;
    }
}

void PayloadTree::addParents(const std::string& name) {
    const std::string bare = withoutSlash(name);
    // Goes from the outermost folder inwards: "a/b/c" gives "a/" and then "a/b/", so a parent's
    // entry precedes its child's.
    for (std::size_t slash = bare.find('/'); slash != std::string::npos; slash = bare.find('/', slash + 1)) {
        const std::string folder = bare.substr(0, slash + 1);
        if (nonFolders_.count(withoutSlash(folder)))
            throw std::invalid_argument("\"" + name + "\" would lie inside the file \"" +
                                        withoutSlash(folder) + "\"");
        // The insertion succeeds just once per folder, which keeps a second file in the same
        // folder from adding the folder again.
        if (names_.insert(folder).second) {
            PayloadEntry entry;
            entry.type = PayloadEntry::Type::Folder;
            entry.name = folder;
            entry.mode = 0755;
            entries_.push_back(std::move(entry));
        }
    }
}

void PayloadTree::add(PayloadEntry entry) {
    checkName(entry.name);
    addParents(entry.name);
    const std::string bare = withoutSlash(entry.name);
    const bool folder = entry.type == PayloadEntry::Type::Folder;
    if (folder) {
        // A folder may be given with or without its slash; from here on it has exactly one.
        entry.name = bare + "/";
        if (names_.count(entry.name) && !nonFolders_.count(bare))
            return; // already there as the parent of an earlier entry
    }
    // A file and a folder of one name would extract onto each other.
    if (names_.count(bare + "/") || nonFolders_.count(bare))
        throw std::invalid_argument("entry given twice: \"" + entry.name + "\"");
    if (folder)
        names_.insert(entry.name);
    else
        nonFolders_.insert(bare);
    entries_.push_back(std::move(entry));
}

void PayloadTree::addFolder(const std::string& name) {
    PayloadEntry entry;
    entry.type = PayloadEntry::Type::Folder;
    entry.name = name;
    entry.mode = 0755;
    add(std::move(entry));
}

void PayloadTree::addFile(PayloadEntry file) {
    file.type = PayloadEntry::Type::File;
    // The other kinds keep the size the caller set.
    if (file.kind == ContentKind::Literal)
        file.size = file.data.size();
    add(std::move(file));
}

void PayloadTree::addLink(const std::string& name, const std::string& target) {
    PayloadEntry entry;
    entry.type = PayloadEntry::Type::Link;
    entry.name = name;
    entry.mode = 0755;
    entry.data = target;
    entry.size = target.size();
    add(std::move(entry));
}

void PayloadTree::addFinderInfo(const std::string& name, const std::string& type,
                                const std::string& creator) {
    const std::string bare = withoutSlash(name);
    const std::size_t slash = bare.rfind('/');
    // For "Data/hero.wav" this is "Data/" and the leaf "hero.wav", so the entry becomes
    // "__MACOSX/Data/._hero.wav"; its parent folders follow from add().
    const std::string folder = slash == std::string::npos ? "" : bare.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? bare : bare.substr(slash + 1);
    PayloadEntry entry;
    entry.name = "__MACOSX/" + folder + "._" + leaf;
    entry.kind = ContentKind::Literal;
    entry.data = AppleDouble::withFinderInfo(type, creator);
    addFile(std::move(entry));
}

// Links are counted as well, since just folders are left out.
std::size_t PayloadTree::fileCount() const {
    std::size_t count = 0;
    for (const auto& entry : entries_)
        count += entry.type != PayloadEntry::Type::Folder;
    return count;
}

std::uint64_t PayloadTree::contentBytes() const {
    std::uint64_t total = 0;
    for (const auto& entry : entries_)
        total += entry.size;
    return total;
}

} // namespace tools::payload
