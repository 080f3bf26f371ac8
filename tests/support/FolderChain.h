#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// A chain of folders, each holding the next under one name, as deep as another user cares to make
// it. Made and removed a level at a time through descriptors and renames, so that neither needs a
// path longer than a few names nor a call stack as deep as the chain.
class FolderChain {
public:
    // `levels` folders named `name`, the first in `parent`, made by `user` (a forked child that drops
    // to that account, so the chain is truly theirs), or by this process for none. Throws when they
    // cannot be made.
    FolderChain(std::string parent, std::string name, std::size_t levels, const std::string& user = "");
    // Removes what is left of the chain, whatever else lies in its folders.
    ~FolderChain();
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;

    // The first folder.
    std::string top() const { return parent_ + "/" + name_; }

private:
    std::string parent_;
    std::string name_;
};

} // namespace testsupport
