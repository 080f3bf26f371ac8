#pragma once

#include "platform/appkit/NSObject.h"

namespace install::utils::appmenu {

// The program's view of the delegate object that the application menu's About and Preferences items
// target. It adds nothing: allocating it makes an object of the run-time class of its name, which the
// enhancer registers.
class SWTCocoaEnhancerDelegate : public platform::appkit::NSObject {
public:
    static constexpr const char* CLASS_NAME = "SWTCocoaEnhancerDelegate";

    using NSObject::NSObject;

protected:
    std::string className() const override;
};

} // namespace install::utils::appmenu
