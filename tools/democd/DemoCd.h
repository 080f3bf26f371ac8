#pragma once

#include <string>

namespace tools::democd {

// The demo game CD: a folder that the installer recognises as a Vorn II CD, because its "tags" folder
// holds the five tag files. Three of them carry type and creator codes, as the files on the pressed
// CD do, so that copying them shows whether the codes travel along.
class DemoCd {
public:
    // Makes `root` and its "tags" folder as needed and writes the tag files afresh. Throws
    // std::runtime_error when a file cannot be written.
    static void write(const std::string& root);
};

} // namespace tools::democd
