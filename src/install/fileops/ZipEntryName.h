#pragma once

#include <string>
#include <vector>

namespace install::fileops {

// Names of zip entries as stored, judged before anything is written under them.
struct ZipEntryName {
    // A name that could reach outside the folder it is extracted into, or that names nothing: empty,
    // absolute, or holding a ".." component or a "\". Some tools take "\" for a separator (archives
    // made on Windows use it), so a name that is one harmless component here would climb out under
    // them; refusing it keeps one meaning for every name.
    static bool isUnsafeName(const std::string& name);

    // The name's components as a walk down from its folder takes them: empty ones and "." left out.
    static std::vector<std::string> components(const std::string& name);
};

} // namespace install::fileops
