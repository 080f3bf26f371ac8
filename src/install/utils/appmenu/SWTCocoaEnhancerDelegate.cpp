#include "install/utils/appmenu/SWTCocoaEnhancerDelegate.h"

namespace install::utils::appmenu {

std::string SWTCocoaEnhancerDelegate::className() const {
    return CLASS_NAME;
}

} // namespace install::utils::appmenu
