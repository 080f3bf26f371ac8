#pragma once

#include <string>

namespace install::fileops {

// Extracts zip archives in-process, so that nothing is ever written by path: every entry goes beneath
// the descriptor of a folder the caller reached safely, each folder on the way is opened without
// following a link, and links the archive holds are made as links and never followed. This is what
// lets the helper extract as root into a tree that any local user may change while it runs.
struct ZipExtractor {
    // Extracts every entry of the archive but those whose names begin with "__MACOSX" (resource
    // forks and Finder data, which mean nothing here) beneath the folder open as `folderFd` (O_PATH
    // or O_RDONLY); `folderPath` only names it in error lines. Names are taken as stored; one that is
    // empty, absolute, or holds ".." or "\" is refused. Folders are made first, then files and links
    // are written by `threads` threads (0: one per processor, at most 8). Answers true when every
    // entry was written whole with a matching CRC; each problem is one line on the error output.
    static bool extract(const std::string& zipPath, int folderFd, const std::string& folderPath,
                        unsigned threads = 0);
};

} // namespace install::fileops
