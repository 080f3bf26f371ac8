/*
 * Keeps classes, variables, methods, selectors and objects in maps keyed by the values handed out,
 * with names mapped back to values for classes and selectors. A class is allocated, given its
 * variables, then registered; registration freezes its layout, which subclasses and objects rely
 * on when they copy its size. Lookups of variables and methods start at the given class and follow
 * superclass values upwards. One non-recursive mutex guards all the maps and the counter, so code
 * that already holds it must use the private helpers and not the public methods.
 */
#include "platform/objc/RuntimeRegistry.h"

namespace platform::objc {

namespace {

// Values look like aligned addresses and stay far below 2^31: a 32-bit caller holds them unchanged.
constexpr std::uintptr_t FIRST_VALUE = 0x1000;
constexpr std::uintptr_t VALUE_STRIDE = 0x10;

// Rounds up to a multiple of `alignment`, which must not be 0: alignUp(9, 4) is 12 / 4 * 4 = 12,
// and alignUp(8, 4) stays 8.
std::size_t alignUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The record kept under `key`, or null.
template <typename Map>
const typename Map::mapped_type* recordOf(const Map& map, const typename Map::key_type& key) {
    // The pointer returned leads into the map, so callers use it while they hold the lock;
    // inserting other keys into a std::map does not move it.
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

template <typename Record>
std::optional<Record> copyOf(const Record* record) {
    return record ? std::optional<Record>(*record) : std::nullopt;
}

// A text field of the record `key` names, or none when there is no such record.
template <typename Map>
const char* textOf(const Map& map, const typename Map::key_type& key,
                   std::string Map::mapped_type::*field) {
    const auto* record = recordOf(map, key);
    return record ? (record->*field).c_str() : nullptr;
}

} // namespace

RuntimeRegistry& RuntimeRegistry::instance() {
    // Never destroyed: objects may still be released from static destructors.
    static RuntimeRegistry* registry = new RuntimeRegistry;
    return *registry;
}

RuntimeRegistry::RuntimeRegistry() : counter_(FIRST_VALUE) {}

// The caller holds the lock, or two threads could draw the same value. The first is 0x1000, the
// next 0x1010; 0 is left to mean "none".
std::uintptr_t RuntimeRegistry::nextValue() {
    std::uintptr_t value = counter_;
    counter_ += VALUE_STRIDE;
    return value;
}

Class RuntimeRegistry::findClass(const std::string& name) {
    std::lock_guard guard(lock_);
    auto found = classesByName_.find(name);
    return found == classesByName_.end() ? 0 : found->second;
}

Class RuntimeRegistry::allocateClass(Class superclass, const std::string& name, std::size_t extraBytes) {
    std::lock_guard guard(lock_);
    // The name is taken from allocation on, so a class still under construction already blocks a
    // second one of the same name.
    if (name.empty() || classesByName_.count(name))
        return 0;
    // A root class starts one pointer in size, so on a 64-bit system its first variable lies at
    // offset 8 or later.
    ClassRecord record{name, superclass, sizeof(void*), extraBytes, false, {}, {}};
    if (superclass != 0) {
        auto parent = classes_.find(superclass);
        // The parent must be registered because its size is copied below: were it still open to
        // new variables, they could overlap those of the subclass. extraBytes is not inherited.
        if (parent == classes_.end() || !parent->second.registered)
            return 0;
        record.instanceSize = parent->second.instanceSize;
    }
    Class cls = nextValue();
    classesByName_[name] = cls;
    classes_[cls] = std::move(record);
    return cls;
}

// The caller holds the lock; findIvar would try to take it again.
Ivar RuntimeRegistry::findIvarLocked(Class cls, const std::string& name) const {
    // No class has the value 0, so the walk ends above the root.
    for (auto found = classes_.find(cls); found != classes_.end();
         found = classes_.find(found->second.superclass))
        for (Ivar ivar : found->second.ivars)
            if (ivars_.at(ivar).name == name)
                return ivar;
    return 0;
}

bool RuntimeRegistry::addIvar(Class cls, const std::string& name, std::size_t size, std::uint8_t alignment,
                              const std::string& types) {
    std::lock_guard guard(lock_);
    auto found = classes_.find(cls);
    // Refusing registered classes keeps offsets valid for existing objects and subclasses. The
    // alignment is an exponent, so 12 allows at most 4096 bytes. The name is checked along the
    // whole chain, which keeps lookups by name unambiguous.
    if (found == classes_.end() || found->second.registered || size == 0 || alignment > 12 ||
        findIvarLocked(cls, name) != 0)
        return false;
    ClassRecord& record = found->second;
    // With a size of 8, a 1-byte variable of alignment 0 goes to offset 8 and makes the size 9; a
    // 4-byte one of alignment 2 then goes to offset 12 and makes it 16.
    std::size_t offset = alignUp(record.instanceSize, std::size_t{1} << alignment);
    Ivar ivar = nextValue();
    ivars_[ivar] = IvarRecord{name, types, size, offset};
    record.ivars.push_back(ivar);
    record.instanceSize = offset + size;
    return true;
}

bool RuntimeRegistry::addMethod(Class cls, SEL selector, IMP implementation, const std::string& types) {
    std::lock_guard guard(lock_);
    auto found = classes_.find(cls);
    // Only the class's own methods count as duplicates, so a subclass may override an inherited
    // one. Registration is not checked: methods, unlike variables, do not affect the layout.
    if (found == classes_.end() || !selectors_.count(selector) || found->second.methods.count(selector))
        return false;
    Method method = nextValue();
    methods_[method] = MethodRecord{selector, implementation, types};
    found->second.methods[selector] = method;
    return true;
}

void RuntimeRegistry::registerClass(Class cls) {
    std::lock_guard guard(lock_);
    auto found = classes_.find(cls);
    if (found != classes_.end())
        found->second.registered = true;
}

std::optional<RuntimeRegistry::ClassRecord> RuntimeRegistry::classRecord(Class cls) {
    std::lock_guard guard(lock_);
    // The copy is complete before the guard releases the lock, so a concurrent addMethod cannot
    // change the record halfway through.
    return copyOf(recordOf(classes_, cls));
}

std::optional<RuntimeRegistry::IvarRecord> RuntimeRegistry::ivarRecord(Ivar ivar) {
    std::lock_guard guard(lock_);
    return copyOf(recordOf(ivars_, ivar));
}

std::optional<RuntimeRegistry::MethodRecord> RuntimeRegistry::methodRecord(Method method) {
    std::lock_guard guard(lock_);
    return copyOf(recordOf(methods_, method));
}

// Records of classes, variables and methods are never erased, so their strings stay where they are.
const char* RuntimeRegistry::className(Class cls) {
    std::lock_guard guard(lock_);
    return textOf(classes_, cls, &ClassRecord::name);
}

const char* RuntimeRegistry::ivarName(Ivar ivar) {
    std::lock_guard guard(lock_);
    return textOf(ivars_, ivar, &IvarRecord::name);
}

const char* RuntimeRegistry::ivarTypes(Ivar ivar) {
    std::lock_guard guard(lock_);
    return textOf(ivars_, ivar, &IvarRecord::types);
}

const char* RuntimeRegistry::methodTypes(Method method) {
    std::lock_guard guard(lock_);
    return textOf(methods_, method, &MethodRecord::types);
}

Ivar RuntimeRegistry::findIvar(Class cls, const std::string& name) {
    std::lock_guard guard(lock_);
    return findIvarLocked(cls, name);
}

Method RuntimeRegistry::findMethod(Class cls, SEL selector) {
    std::lock_guard guard(lock_);
    // The nearest class wins, so an override hides the superclass's method; the walk ends at
    // superclass 0, which is never a key.
    for (auto found = classes_.find(cls); found != classes_.end();
         found = classes_.find(found->second.superclass)) {
        auto method = found->second.methods.find(selector);
        if (method != found->second.methods.end())
            return method->second;
    }
    return 0;
}

SEL RuntimeRegistry::internSelector(const std::string& name) {
    std::lock_guard guard(lock_);
    // An empty name gets no value, and addMethod then refuses the resulting 0 because it is not in
    // selectors_.
    if (name.empty())
        return 0;
    auto found = selectorsByName_.find(name);
    if (found != selectorsByName_.end())
        return found->second;
    SEL sel = nextValue();
    selectorsByName_[name] = sel;
    selectors_[sel] = name;
    return sel;
}

const char* RuntimeRegistry::selectorName(SEL sel) {
    std::lock_guard guard(lock_);
    auto found = selectors_.find(sel);
    // Selectors are not erased either, so the pointer outlives the lock.
    return found == selectors_.end() ? nullptr : found->second.c_str();
}

bool RuntimeRegistry::isClass(std::uintptr_t value) {
    std::lock_guard guard(lock_);
    return classes_.count(value) != 0;
}

id RuntimeRegistry::createObject(Class cls) {
    std::lock_guard guard(lock_);
    auto found = classes_.find(cls);
    if (found == classes_.end() || !found->second.registered)
        return 0;
    id obj = nextValue();
    // The vector starts zeroed, so every variable reads as 0 until written. The extra bytes follow
    // the variables.
    objects_[obj] = ObjectRecord{
        cls, 1, std::vector<std::uint8_t>(found->second.instanceSize + found->second.extraBytes)};
    return obj;
}

Class RuntimeRegistry::classOf(id obj) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    return found == objects_.end() ? 0 : found->second.cls;
}

std::size_t RuntimeRegistry::retain(id obj) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    return found == objects_.end() ? 0 : ++found->second.retainCount;
}

std::size_t RuntimeRegistry::release(id obj) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    if (found == objects_.end())
        return 0;
    // The count is saved first because erasing the object invalidates `found`.
    std::size_t count = --found->second.retainCount;
    if (count == 0)
        objects_.erase(found);
    return count;
}

std::size_t RuntimeRegistry::retainCount(id obj) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    return found == objects_.end() ? 0 : found->second.retainCount;
}

Ivar RuntimeRegistry::writeIvar(id obj, const std::string& name, std::uintptr_t value) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    if (found == objects_.end())
        return 0;
    Ivar ivar = findIvarLocked(found->second.cls, name);
    if (ivar == 0)
        return 0;
    // The object's class was registered before the object was made, so this variable was already
    // part of the layout when the storage was sized.
    const IvarRecord& record = ivars_.at(ivar);
    // Low byte first; bytes of a variable wider than a word stay zero.
    for (std::size_t i = 0; i < record.size; ++i)
        found->second.storage[record.offset + i] =
            i < sizeof(value) ? static_cast<std::uint8_t>(value >> (8 * i)) : std::uint8_t{0};
    return ivar;
}

Ivar RuntimeRegistry::readIvar(id obj, const std::string& name, std::uintptr_t& value) {
    std::lock_guard guard(lock_);
    auto found = objects_.find(obj);
    if (found == objects_.end())
        return 0;
    Ivar ivar = findIvarLocked(found->second.cls, name);
    if (ivar == 0)
        return 0;
    const IvarRecord& record = ivars_.at(ivar);
    // Cleared because the bytes are OR-ed in. Writing 0x1234 to a 1-byte variable stores 0x34, and
    // this reads back 0x34; there is no sign extension.
    value = 0;
    for (std::size_t i = 0; i < record.size && i < sizeof(value); ++i)
        value |= static_cast<std::uintptr_t>(found->second.storage[record.offset + i]) << (8 * i);
    return ivar;
}

} // namespace platform::objc
