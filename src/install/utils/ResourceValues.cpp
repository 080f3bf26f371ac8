#include "install/utils/ResourceValues.h"

#include "install/utils/InstallerResources.h"

namespace install::utils {

const PayloadArchive& ResourceValues::getPayload(int slot) {
    return InstallerResources::getPayload(slot);
}

const std::string& ResourceValues::getUserName() {
    return InstallerResources::getUserName();
}

} // namespace install::utils
