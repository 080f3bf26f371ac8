#pragma once

namespace install::fileops {

// What an archive entry makes at its name: a folder (its name ends with "/"), a symbolic link (a
// Unix mode of S_IFLNK in the upper half of its external attributes), else a regular file. Its own
// header so that those who only carry the kind need not see libzip.
enum class ZipEntryKind { Folder, File, Link };

} // namespace install::fileops
