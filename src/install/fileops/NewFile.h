#pragma once

#include "install/fileops/InodeIdentity.h"
#include "install/fileops/TemporaryEntryName.h"
#include "platform/fs/Descriptor.h"

#include <string>

namespace install::fileops {

// A file of this process's own, made under a temporary name in a folder where nothing stood
// (O_CREAT | O_EXCL, mode 0600, readable by nobody else until it is whole), and renamed over the name
// it is meant for once written. Whatever stood at that name, a file, a link, a FIFO, a second name of
// a file elsewhere, is replaced and never opened. Once in place it counts as made by this run
// (`MadeInodes`), so that owner and mode may be given to it later in a folder others may change.
class NewFile {
public:
    // Throws std::system_error; nothing is left behind then.
    NewFile(int folder, TemporaryEntryName& names);
    // A file never put in place is removed.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return file_.get(); }
    // Closes the file; throws std::system_error when the close reports a failed write.
    void close();
    // Closes the file if it is still open, renames it over `name` in the folder and remembers it as
    // made, once. Throws std::system_error when it cannot be closed or renamed (it is removed then).
    void putInPlace(const std::string& name);

    // The same last step for an entry of any kind made under `temporary` and told apart as `made`.
    static void putInPlace(int folder, const std::string& temporary, const std::string& name,
                           const InodeIdentity& made);

private:
    int folder_;
    std::string temporary_; // empty once nothing is left under it
    platform::fs::Descriptor file_;
    InodeIdentity identity_;
};

} // namespace install::fileops
