#pragma once

#include "platform/objc/ObjcRuntime.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::objc {

// The tables behind the run time's C interface. Every value it hands out comes from one counter, so
// values of different kinds never collide and a destroyed object's value is never given out again.
// Each operation takes the lock itself; none calls out while holding it.
class RuntimeRegistry {
public:
    struct IvarRecord {
        std::string name;
        std::string types;
        std::size_t size = 0;
        std::size_t offset = 0;
    };
    struct MethodRecord {
        SEL selector = 0;
        IMP implementation = 0;
        std::string types;
    };
    struct ClassRecord {
        std::string name;
        Class superclass = 0;
        std::size_t instanceSize = 0;
        std::size_t extraBytes = 0;
        bool registered = false;
        std::vector<Ivar> ivars;
        std::map<SEL, Method> methods;
    };

    static RuntimeRegistry& instance();

    Class findClass(const std::string& name);
    Class allocateClass(Class superclass, const std::string& name, std::size_t extraBytes);
    bool addIvar(Class cls, const std::string& name, std::size_t size, std::uint8_t alignment,
                 const std::string& types);
    bool addMethod(Class cls, SEL selector, IMP implementation, const std::string& types);
    void registerClass(Class cls);

    // Copies, so that callers never hold references into the tables.
    std::optional<ClassRecord> classRecord(Class cls);
    std::optional<IvarRecord> ivarRecord(Ivar ivar);
    std::optional<MethodRecord> methodRecord(Method method);
    // Stable for the life of the process, as the C interface promises.
    const char* className(Class cls);
    const char* ivarName(Ivar ivar);
    const char* ivarTypes(Ivar ivar);
    const char* methodTypes(Method method);

    Ivar findIvar(Class cls, const std::string& name);
    Method findMethod(Class cls, SEL selector);

    SEL internSelector(const std::string& name);
    const char* selectorName(SEL sel);

    bool isClass(std::uintptr_t value);
    // A new object of a registered class, retained once; 0 for a class under construction.
    id createObject(Class cls);
    Class classOf(id obj);
    // Answers the new count; 0 when the object is gone (destroyed by this call or before).
    std::size_t retain(id obj);
    std::size_t release(id obj);
    std::size_t retainCount(id obj);
    Ivar writeIvar(id obj, const std::string& name, std::uintptr_t value);
    Ivar readIvar(id obj, const std::string& name, std::uintptr_t& value);

private:
    struct ObjectRecord {
        Class cls = 0;
        std::size_t retainCount = 1;
        std::vector<std::uint8_t> storage;
    };

    RuntimeRegistry();
    std::uintptr_t nextValue();
    Ivar findIvarLocked(Class cls, const std::string& name) const;

    std::mutex lock_;
    std::uintptr_t counter_;
    std::map<std::string, Class> classesByName_;
    std::map<Class, ClassRecord> classes_;
    std::map<Ivar, IvarRecord> ivars_;
    std::map<Method, MethodRecord> methods_;
    std::map<std::string, SEL> selectorsByName_;
    std::map<SEL, std::string> selectors_;
    std::map<id, ObjectRecord> objects_;
};

} // namespace platform::objc
