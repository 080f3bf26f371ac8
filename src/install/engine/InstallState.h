#pragma once

namespace install::engine {

// What a folder holds, as far as the installer can tell from its tag files.
enum class InstallState {
    // The folder's "tags" folder holds all five tag files.
    Full = 0,
    // Some sign of an installation, but not all five tag files (told apart only on request).
    Partial = 1,
    // No installation, or not a folder.
    NotAnInstall = 2,
};

} // namespace install::engine
