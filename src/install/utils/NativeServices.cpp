#include "install/utils/NativeServices.h"

#include "install/utils/ResourceSlots.h"

#include <stdexcept>

namespace install::utils {

void NativeServices::initialise(const std::string& libraryName) {
    if (libraryName != ResourceSlots::NATIVE_LIBRARY)
        throw std::runtime_error("No native library \"" + libraryName + "\" is built into this executable");
}

} // namespace install::utils
