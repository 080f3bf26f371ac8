#pragma once

#include <cstddef>
#include <cstdint>

// A small Objective-C style run time: classes with instance variables and methods, interned selectors,
// reference-counted objects with storage for their instance variables, and dispatch of a selector to a
// method implementation. Every run-time value is a pointer-width word, as the platform's C interface
// hands them out; the values are small enough that a 32-bit caller can hold them too.
//
// The root class "NSObject" exists from the start. Its class answers `alloc` (a new object, retained
// once); its objects answer `init` (the object itself), `retain`, `release` (the object is destroyed
// when the count reaches zero) and `retainCount`.
namespace platform::objc {

using id = std::uintptr_t;
using Class = std::uintptr_t;
using SEL = std::uintptr_t;
using IMP = std::uintptr_t;
using Ivar = std::uintptr_t;
using Method = std::uintptr_t;

constexpr id nil = 0;

// The registered class of that name, or 0.
Class objc_getClass(const char* name);

// A new class under construction, or 0 when a class of that name exists or the superclass is unknown.
Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes);
// Adds an instance variable of `size` bytes aligned to 2^`alignment`; only before registration, and
// only once per name along the class chain.
bool class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types);
// Adds a method; no when the class itself has one for that selector already.
bool class_addMethod(Class cls, SEL name, IMP imp, const char* types);
// Makes a class under construction usable: its objects can be allocated from then on.
void objc_registerClassPair(Class cls);

const char* class_getName(Class cls);
Class class_getSuperclass(Class cls);
std::size_t class_getInstanceSize(Class cls);
Ivar class_getInstanceVariable(Class cls, const char* name);
Method class_getInstanceMethod(Class cls, SEL name);
bool class_respondsToSelector(Class cls, SEL sel);

const char* ivar_getName(Ivar ivar);
const char* ivar_getTypeEncoding(Ivar ivar);
std::ptrdiff_t ivar_getOffset(Ivar ivar);

IMP method_getImplementation(Method method);
const char* method_getTypeEncoding(Method method);

// The one selector of that name: the same name always answers the same value.
SEL sel_registerName(const char* name);
const char* sel_getName(SEL sel);

// The object's class; 0 for nil and for an object that no longer exists.
Class object_getClass(id obj);
// Writes the low bytes of `value` that fit the variable; answers the variable, or 0 when the object
// has none of that name.
Ivar object_setInstanceVariable(id obj, const char* name, std::uintptr_t value);
// Reads the variable into `outValue`, zero-extended to a word; answers the variable, or 0.
Ivar object_getInstanceVariable(id obj, const char* name, std::uintptr_t* outValue);

// Sends `op` with one argument. Messages to nil, or to an object already destroyed, answer 0. A
// selector the receiver does not answer raises std::invalid_argument.
std::uintptr_t objc_msgSend(id self, SEL op, std::uintptr_t argument = 0);

} // namespace platform::objc
