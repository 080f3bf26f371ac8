#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace install::fileops {

class FolderLevels;

// Removes one entry of a folder and, when it is a folder, everything beneath it, working only through
// descriptors of folders it has opened itself: a symbolic link anywhere in the tree is removed as a
// link, never followed, and a folder on which something is mounted (another file system, or a folder
// bound there from this one), the entry itself included, is left in place with a line on the error
// output, so that the removal stays on the mount it started on. Its memory does not grow with the
// depth of the tree, and past MOST_LEVELS folders it stops with one line. Answers true when the entry
// is gone (or was never there).
class TreeRemover {
public:
    // Far deeper than any installation goes: a tree deeper than this was made to wear the removal down.
    static constexpr std::size_t MOST_LEVELS = 1024;

    // `label` names the entry in error lines.
    TreeRemover(int parentFd, std::string name, std::string label);
    bool remove();

private:
    enum class Contents { Emptied, Incomplete, Stopped };
    enum class Entry { Removed, LeftInPlace, Entered, TooDeep };

    Contents removeContents(FolderLevels& levels);
    Entry removeEntry(FolderLevels& levels, int folderFd, const std::string& name);
    // Removes the folder `name` of the deepest folder, emptied as far as it could be; `sayWhy` writes
    // the line when it stays.
    bool removeLeftFolder(FolderLevels& levels, const std::string& name, bool sayWhy);
    // The deepest folder's descriptor, or -1 with a line when it has been moved away.
    int reach(FolderLevels& levels) const;
    // The label of `name` in the deepest folder of `levels`, or of that folder itself for none; made
    // only for a line that is written, so that no path per level is kept.
    std::string labelOf(const FolderLevels& levels, std::string_view name) const;

    int parentFd_;
    std::string name_;
    std::string label_;
    dev_t device_ = 0;
    std::optional<std::uint64_t> mount_;
};

} // namespace install::fileops
