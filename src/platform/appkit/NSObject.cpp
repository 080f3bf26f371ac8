#include "platform/appkit/NSObject.h"

namespace platform::appkit {

NSObject& NSObject::alloc() {
    id_ = objc::objc_msgSend(objc::objc_getClass(className().c_str()), objc::sel_registerName("alloc"));
    return *this;
}

NSObject& NSObject::init() {
    id_ = objc::objc_msgSend(id_, objc::sel_registerName("init"));
    return *this;
}

void NSObject::release() {
    objc::objc_msgSend(id_, objc::sel_registerName("release"));
}

} // namespace platform::appkit
