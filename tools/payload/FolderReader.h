#pragma once

#include <string>

namespace tools::payload {

class PayloadTree;

// Takes a real folder as a payload: its contents (not the folder itself), sorted by name so that the
// archive does not depend on the order the file system lists them in. Links are stored as links.
class FolderReader {
public:
    // Throws std::runtime_error for a folder that cannot be walked or an entry that is neither a
    // file, a folder nor a link.
    static void read(const std::string& folder, PayloadTree& tree);
};

} // namespace tools::payload
