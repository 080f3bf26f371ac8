#pragma once

#include <optional>
#include <string>

namespace install::engine {

// The temporary zip a payload is decoded into. The helper runs as root and "/tmp" is writable by
// every local user, so the file is always made new and exclusively, and an existing one is only
// written when it is a plain file of this process's user.
struct TemporaryZipFile {
    // Where the files are made: "/tmp", unless pointed elsewhere for the whole process (a test's
    // folder); none gives back "/tmp".
    static std::string folder();
    static void setFolder(std::optional<std::string> folder);

    // Makes a new, empty file in folder() whose name is the payload file's name, six characters
    // that make it unique and ".zip"; never an existing file, never through a link. Characters that
    // the extraction tool would take as a pattern in its archive argument ("[", "*", "?", "\") are
    // replaced by "_". Answers the file's absolute path; throws utils::IoError when it cannot be made.
    static std::string create(const std::string& payloadPath);

    // Whether `path` names a regular file (not a link) that this process's user owns.
    static bool isOwnFile(const std::string& path);

    // Opens such a file for writing from its start, truncated, not following a link; throws
    // utils::IoError when it cannot be opened or is not such a file. Answers the descriptor.
    static int openForWriting(const std::string& path);
};

} // namespace install::engine
