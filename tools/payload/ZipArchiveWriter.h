#pragma once

#include <string>

namespace tools::payload {

class PayloadTree;

// Writes a tree as a zip archive with libzip: entries in the tree's order, Unix modes, and one fixed
// date, so that the same tree always gives the same bytes.
class ZipArchiveWriter {
public:
    // Throws std::runtime_error with libzip's message when the archive cannot be written.
    static void write(const PayloadTree& tree, const std::string& zipPath);
};

} // namespace tools::payload
