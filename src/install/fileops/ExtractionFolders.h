#pragma once

#include "platform/fs/Descriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace install::fileops {

// The folders an extraction writes into, each reached from the destination's descriptor one
// component at a time without following a link, and made where it is missing. Anything on the way
// that is not a real folder (a link, a file) fails the walk: it is never followed and never replaced,
// since in a tree that every local user may change, it may lead anywhere. Descriptors of the folders
// made are kept, as many as the open-file limit allows, so that writing a file needs no walk of its
// own.
class ExtractionFolders {
public:
    // `root` stays open for the object's lifetime; `keep` bounds the descriptors kept open.
    ExtractionFolders(int root, std::size_t keep);

    // A folder reached: a kept descriptor, or one opened for the caller alone.
    class Folder {
    public:
        explicit Folder(int kept) : fd_(kept) {}
        explicit Folder(platform::fs::Descriptor owned) : owned_(std::move(owned)), fd_(owned_.get()) {}
        int fd() const { return fd_; }

    private:
        platform::fs::Descriptor owned_;
        int fd_;
    };

    // Makes the folder `parts` names, with `mode` (less the umask) if it is missing, and keeps its
    // descriptor while there is room. Its parents are made, with 0755, where missing; made in order
    // from the top, a tree's folders are each made with their own mode. Not safe against concurrent
    // calls of any member. Throws std::system_error naming the component that failed.
    void make(const std::vector<std::string>& parts, mode_t mode);

    // Reaches the folder `parts` names, from the deepest kept folder on its way, making any that has
    // gone missing with 0755. Safe to call from several threads at once once `make` is done with.
    Folder reach(const std::vector<std::string>& parts) const;

private:
    struct Start {
        int fd;
        std::size_t depth; // how many of the parts it stands for
    };
    Start deepestKept(const std::vector<std::string>& parts) const;
    // Walks the parts below `start`, the last made with `lastMode` when missing.
    static platform::fs::Descriptor walk(Start start, const std::vector<std::string>& parts, mode_t lastMode);

    int root_;
    std::size_t keep_;
    std::map<std::string, platform::fs::Descriptor> kept_;
};

} // namespace install::fileops
