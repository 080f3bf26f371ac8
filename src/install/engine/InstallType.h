#pragma once

namespace install::engine {

// What an installation plan installs; the numbers are the ones the creating pages pass.
enum class InstallType : int {
    // The game from its CD, together with the 1.8.0 update.
    FromCd = 0,
    // An existing installation brought to 1.8.0.
    Upgrade = 1,
    // The map-making tools, into an existing installation.
    ToolsOnly = 2,
};

} // namespace install::engine
