#pragma once

#include "launcher/ModeEntries.h"

namespace launcher {

// The helper and interface entries the executable runs.
ModeEntries realModeEntries();

} // namespace launcher
