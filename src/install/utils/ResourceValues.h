#pragma once

#include "install/utils/PayloadArchive.h"

#include <string>

namespace install::utils {

// The loaded values of the resource table that have no toolkit type, for the engine: it builds task
// lists from the payloads and the user's name, and must compile without Qt.
class ResourceValues {
public:
    // Throw std::logic_error when the slot does not hold a loaded value of their kind.
    static const PayloadArchive& getPayload(int slot);
    static const std::string& getUserName();
};

} // namespace install::utils
