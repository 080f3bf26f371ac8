#pragma once

#include <string>

namespace install::utils {

// Removes one entry of a folder and, when it is a folder, everything beneath it, working only through
// descriptors of folders it has opened itself: a symbolic link anywhere in the tree is removed as a
// link, never followed, and a folder on which something is mounted (another file system, or a folder
// bound there from this one) is left in place with a line on the error output, so that the removal
// stays on the mount it started on. Answers true when the entry is gone (or was never there).
class TreeRemover {
public:
    // `label` names the entry in error lines.
    TreeRemover(int parentFd, std::string name, std::string label);
    bool remove();

private:
    bool removeContents(int folderFd, dev_t device, const std::string& label);

    int parentFd_;
    std::string name_;
    std::string label_;
};

} // namespace install::utils
