/*
 * Puts a C-style interface over the registry's tables: null strings become empty ones, and the
 * records found are reduced to plain words. Everything goes through runtime(), whose first call
 * also builds the root class, so no caller can see the tables without it. Sending a message joins
 * the two halves: the registry turns receiver and selector into an implementation address, and
 * NativeEntries turns that address into a function to run. Class values take a separate path with
 * a fixed set of answers.
 */
#include "platform/objc/ObjcRuntime.h"

#include "platform/objc/NativeEntries.h"
#include "platform/objc/RuntimeRegistry.h"

#include <stdexcept>
#include <string>

namespace platform::objc {

namespace {

// Takes the registry as a parameter because it runs while runtime() is still initialising its
// static; calling runtime() from here would re-enter that initialisation.
void addRootMethod(RuntimeRegistry& registry, Class root, const char* name, const char* types,
                   NativeEntries::Function function) {
    registry.addMethod(root, registry.internSelector(name), NativeEntries::add(std::move(function)), types);
}

// The registry with its root class in place.
RuntimeRegistry& runtime() {
    // The static's initialiser runs once, even when several threads arrive together; the others
    // wait until the root class is complete.
    static RuntimeRegistry& registry = []() -> RuntimeRegistry& {
        RuntimeRegistry& tables = RuntimeRegistry::instance();
        Class root = tables.allocateClass(0, "NSObject", 0);
        addRootMethod(tables, root, "init", "@@:", [](id self, SEL, std::uintptr_t) { return self; });
        addRootMethod(tables, root, "retain", "@@:", [&tables](id self, SEL, std::uintptr_t) {
            tables.retain(self);
            return self;
        });
        addRootMethod(tables, root, "release", "v@:", [&tables](id self, SEL, std::uintptr_t) {
            tables.release(self);
            return std::uintptr_t{0};
        });
        addRootMethod(tables, root, "retainCount", "Q@:", [&tables](id self, SEL, std::uintptr_t) {
            return static_cast<std::uintptr_t>(tables.retainCount(self));
        });
        // Until this step the root can neither be a superclass nor have objects, since the
        // registry refuses both for an unregistered class.
        tables.registerClass(root);
        return tables;
    }();
    return registry;
}

// Constructing a std::string from null is undefined, so null is mapped to the empty name, which
// the registry never gives to a class or selector.
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// What a class object itself answers.
std::uintptr_t sendToClass(Class cls, SEL op) {
    // Only the selector's name decides here; methods added with class_addMethod serve instances
    // and are not consulted.
    std::string name = text(runtime().selectorName(op));
    if (name == "alloc")
        return runtime().createObject(cls);
    if (name == "class")
        return cls;
    throw std::invalid_argument("+[" + text(class_getName(cls)) + " " + name + "]: unrecognized selector");
}

} // namespace

Class objc_getClass(const char* name) {
    return runtime().findClass(text(name));
}

Class objc_allocateClassPair(Class superclass, const char* name, std::size_t extraBytes) {
    return runtime().allocateClass(superclass, text(name), extraBytes);
}

bool class_addIvar(Class cls, const char* name, std::size_t size, std::uint8_t alignment, const char* types) {
    return runtime().addIvar(cls, text(name), size, alignment, text(types));
}

bool class_addMethod(Class cls, SEL name, IMP imp, const char* types) {
    return runtime().addMethod(cls, name, imp, text(types));
}

void objc_registerClassPair(Class cls) {
    runtime().registerClass(cls);
}

const char* class_getName(Class cls) {
    return runtime().className(cls);
}

Class class_getSuperclass(Class cls) {
    // The record is a copy, so it is read here without the registry's lock.
    auto record = runtime().classRecord(cls);
    return record ? record->superclass : 0;
}

std::size_t class_getInstanceSize(Class cls) {
    auto record = runtime().classRecord(cls);
    return record ? record->instanceSize : 0;
}

Ivar class_getInstanceVariable(Class cls, const char* name) {
    return runtime().findIvar(cls, text(name));
}

Method class_getInstanceMethod(Class cls, SEL name) {
    return runtime().findMethod(cls, name);
}

bool class_respondsToSelector(Class cls, SEL sel) {
    return runtime().findMethod(cls, sel) != 0;
}

const char* ivar_getName(Ivar ivar) {
    return runtime().ivarName(ivar);
}

const char* ivar_getTypeEncoding(Ivar ivar) {
    return runtime().ivarTypes(ivar);
}

std::ptrdiff_t ivar_getOffset(Ivar ivar) {
    auto record = runtime().ivarRecord(ivar);
    return record ? static_cast<std::ptrdiff_t>(record->offset) : 0;
}

IMP method_getImplementation(Method method) {
    auto record = runtime().methodRecord(method);
    return record ? record->implementation : 0;
}

const char* method_getTypeEncoding(Method method) {
    return runtime().methodTypes(method);
}

SEL sel_registerName(const char* name) {
    return runtime().internSelector(text(name));
}

const char* sel_getName(SEL sel) {
    return runtime().selectorName(sel);
}

Class object_getClass(id obj) {
    return runtime().classOf(obj);
}

Ivar object_setInstanceVariable(id obj, const char* name, std::uintptr_t value) {
    return runtime().writeIvar(obj, text(name), value);
}

Ivar object_getInstanceVariable(id obj, const char* name, std::uintptr_t* outValue) {
    std::uintptr_t value = 0;
    Ivar ivar = runtime().readIvar(obj, text(name), value);
    // When the variable is not found, the caller's word keeps its old value; a null outValue just
    // asks whether the variable exists.
    if (ivar != 0 && outValue)
        *outValue = value;
    return ivar;
}

std::uintptr_t objc_msgSend(id self, SEL op, std::uintptr_t argument) {
    if (self == nil)
        return 0;
    // Must come before classOf, which knows objects only: it would answer 0 for a class, and the
    // message would be dropped as if sent to a destroyed object.
    if (runtime().isClass(self))
        return sendToClass(self, op);
    Class cls = runtime().classOf(self);
    if (cls == 0)
        return 0;
    // A selector found nowhere along the chain gives method 0, which has no record and so yields
    // implementation 0 as well.
    IMP imp = method_getImplementation(runtime().findMethod(cls, op));
    if (imp == 0)
        throw std::invalid_argument("-[" + text(class_getName(cls)) + " " + text(sel_getName(op)) +
                                    "]: unrecognized selector sent to instance");
    // Each lookup above has released the registry's lock by now, so the implementation can use the
    // run time itself, as the root's retain and release do.
    return NativeEntries::call(imp, self, op, argument);
}

} // namespace platform::objc
