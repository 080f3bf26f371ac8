#pragma once

#include "platform/objc/ObjcRuntime.h"

#include <string>

namespace platform::appkit {

// The program-side wrapper of a run-time object. `alloc` sends alloc to the run-time class named after
// the wrapper's class, so a subclass that names a registered class makes objects of that class.
class NSObject {
public:
    NSObject() = default;
    explicit NSObject(objc::id object) : id_(object) {}
    virtual ~NSObject() = default;

    objc::id id() const { return id_; }

    // A new object of the wrapper's run-time class, held by this wrapper (nil when there is no such
    // registered class).
    NSObject& alloc();
    // Sends init; the wrapper then holds the object init answered.
    NSObject& init();
    void release();

protected:
    // The name of the run-time class this wrapper allocates.
    virtual std::string className() const { return "NSObject"; }

private:
    objc::id id_ = objc::nil;
};

} // namespace platform::appkit
