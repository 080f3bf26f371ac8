#include "platform/objc/ObjcRuntime.h"
#include "platform/objc/NativeEntries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

using namespace platform::objc;

namespace {

// Each test registers classes of its own names, so tests never see each other's classes.
std::string uniqueName(const std::string& stem) {
    static std::atomic<int> counter{0};
    return stem + std::to_string(counter++);
}

struct Call {
    std::uintptr_t receiver;
    std::uintptr_t selector;
    std::uintptr_t argument;
};

Class registeredSubclass(const std::string& name) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), name.c_str(), 0);
    objc_registerClassPair(cls);
    return cls;
}

} // namespace

TEST(ObjcRuntime, SelectorsAreInternedByName) {
    SEL first = sel_registerName("runtimeTestAction:");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(sel_registerName("runtimeTestAction:"), first);
    EXPECT_NE(sel_registerName("runtimeTestOther:"), first);
    EXPECT_STREQ(sel_getName(first), "runtimeTestAction:");
    EXPECT_EQ(sel_registerName(""), 0u);
}

TEST(ObjcRuntime, ClassPairIsUsableOnlyOnceRegisteredAndItsNameOnlyOnce) {
    std::string name = uniqueName("Pair");
    Class root = objc_getClass("NSObject");
    ASSERT_NE(root, 0u);
    Class cls = objc_allocateClassPair(root, name.c_str(), 0);
    ASSERT_NE(cls, 0u);
    EXPECT_EQ(objc_allocateClassPair(root, name.c_str(), 0), 0u) << "a name is taken once";
    EXPECT_EQ(objc_msgSend(cls, sel_registerName("alloc")), 0u) << "no objects before registration";
    objc_registerClassPair(cls);
    EXPECT_EQ(objc_getClass(name.c_str()), cls);
    EXPECT_STREQ(class_getName(cls), name.c_str());
    EXPECT_EQ(class_getSuperclass(cls), root);
    id object = objc_msgSend(cls, sel_registerName("alloc"));
    EXPECT_NE(object, 0u);
    EXPECT_EQ(object_getClass(object), cls);
    EXPECT_EQ(objc_allocateClassPair(0x7777, uniqueName("Orphan").c_str(), 0), 0u) << "unknown superclass";
}

TEST(ObjcRuntime, IvarsAreLaidOutByAlignmentAndHoldTheirOwnWidth) {
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), uniqueName("Layout").c_str(), 0);
    std::size_t base = class_getInstanceSize(objc_getClass("NSObject"));
    ASSERT_TRUE(class_addIvar(cls, "flag", 1, 0, "c"));
    ASSERT_TRUE(class_addIvar(cls, "narrow", 4, 2, "i"));
    ASSERT_TRUE(class_addIvar(cls, "wide", 8, 3, "*"));
    EXPECT_FALSE(class_addIvar(cls, "wide", 8, 3, "*")) << "one variable per name";
    objc_registerClassPair(cls);
    EXPECT_FALSE(class_addIvar(cls, "late", 8, 3, "*")) << "no variables after registration";

    EXPECT_EQ(ivar_getOffset(class_getInstanceVariable(cls, "flag")), static_cast<std::ptrdiff_t>(base));
    EXPECT_EQ(ivar_getOffset(class_getInstanceVariable(cls, "narrow")),
              static_cast<std::ptrdiff_t>(base + 4));
    EXPECT_EQ(ivar_getOffset(class_getInstanceVariable(cls, "wide")), static_cast<std::ptrdiff_t>(base + 8));
    EXPECT_EQ(class_getInstanceSize(cls), base + 16);
    EXPECT_STREQ(ivar_getTypeEncoding(class_getInstanceVariable(cls, "wide")), "*");
    EXPECT_STREQ(ivar_getName(class_getInstanceVariable(cls, "narrow")), "narrow");

    id object = objc_msgSend(objc_msgSend(cls, sel_registerName("alloc")), sel_registerName("init"));
    std::uintptr_t value = 1;
    ASSERT_NE(object_getInstanceVariable(object, "wide", &value), 0u);
    EXPECT_EQ(value, 0u) << "a new object's variables are zero";

    std::uintptr_t big = static_cast<std::uintptr_t>(0x1234567890abcdefULL);
    EXPECT_NE(object_setInstanceVariable(object, "narrow", big), 0u);
    EXPECT_NE(object_setInstanceVariable(object, "wide", big), 0u);
    object_getInstanceVariable(object, "narrow", &value);
    EXPECT_EQ(value, 0x90abcdefu) << "a 4-byte variable keeps the low 4 bytes";
    object_getInstanceVariable(object, "wide", &value);
    EXPECT_EQ(value, big);
    object_getInstanceVariable(object, "flag", &value);
    EXPECT_EQ(value, 0u) << "neighbours untouched";
    EXPECT_EQ(object_setInstanceVariable(object, "missing", 1), 0u);
}

TEST(ObjcRuntime, MessagesReachTheMethodsEntryWithReceiverSelectorAndArgument) {
    std::vector<Call> calls;
    IMP entry = NativeEntries::add([&calls](std::uintptr_t r, std::uintptr_t s, std::uintptr_t a) {
        calls.push_back({r, s, a});
        return std::uintptr_t{42};
    });
    ASSERT_NE(entry, 0u);
    std::string name = uniqueName("Target");
    Class cls = objc_allocateClassPair(objc_getClass("NSObject"), name.c_str(), 0);
    SEL action = sel_registerName("runtimeTestFired:");
    ASSERT_TRUE(class_addMethod(cls, action, entry, "@:@"));
    EXPECT_FALSE(class_addMethod(cls, action, entry, "@:@")) << "one method per selector";
    objc_registerClassPair(cls);

    EXPECT_EQ(method_getImplementation(class_getInstanceMethod(cls, action)), entry);
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls, action)), "@:@");
    EXPECT_TRUE(class_respondsToSelector(cls, action));
    EXPECT_TRUE(class_respondsToSelector(cls, sel_registerName("release"))) << "inherited from the root";

    id object = objc_msgSend(objc_msgSend(cls, sel_registerName("alloc")), sel_registerName("init"));
    EXPECT_EQ(objc_msgSend(object, action, 0x5150), 42u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].receiver, object);
    EXPECT_EQ(calls[0].selector, action);
    EXPECT_EQ(calls[0].argument, 0x5150u);

    EXPECT_THROW(objc_msgSend(object, sel_registerName("runtimeTestUnknown:")), std::invalid_argument);
    EXPECT_EQ(objc_msgSend(nil, action), 0u);
    NativeEntries::remove(entry);
    EXPECT_THROW(objc_msgSend(object, action), std::invalid_argument) << "the entry leads nowhere now";
}

TEST(ObjcRuntime, ReleaseDestroysTheObjectAtTheLastReference) {
    Class cls = registeredSubclass(uniqueName("Counted"));
    id object = objc_msgSend(objc_msgSend(cls, sel_registerName("alloc")), sel_registerName("init"));
    SEL retainCount = sel_registerName("retainCount");
    EXPECT_EQ(objc_msgSend(object, retainCount), 1u);
    EXPECT_EQ(objc_msgSend(object, sel_registerName("retain")), object);
    EXPECT_EQ(objc_msgSend(object, retainCount), 2u);
    objc_msgSend(object, sel_registerName("release"));
    EXPECT_EQ(object_getClass(object), cls);
    objc_msgSend(object, sel_registerName("release"));
    EXPECT_EQ(object_getClass(object), 0u) << "gone";
    EXPECT_EQ(objc_msgSend(object, retainCount), 0u) << "messages to a destroyed object answer nil";
    std::uintptr_t value = 0;
    EXPECT_EQ(object_getInstanceVariable(object, "anything", &value), 0u);

    id next = objc_msgSend(cls, sel_registerName("alloc"));
    EXPECT_NE(next, object) << "a destroyed object's value is not given out again";
}

TEST(NativeEntries, AFullTableGivesNoEntryUntilOneIsFreed) {
    std::vector<IMP> taken;
    while (NativeEntries::available() > 0)
        taken.push_back(
            NativeEntries::add([](std::uintptr_t, std::uintptr_t, std::uintptr_t) { return 0u; }));
    EXPECT_EQ(NativeEntries::add([](std::uintptr_t, std::uintptr_t, std::uintptr_t) { return 0u; }), 0u);
    for (IMP entry : taken) {
        EXPECT_NE(entry, 0u);
        EXPECT_LT(entry, std::uintptr_t{1} << 31) << "a 32-bit caller holds every address";
    }
    NativeEntries::remove(taken.back());
    IMP again = NativeEntries::add([](std::uintptr_t, std::uintptr_t, std::uintptr_t) { return 7u; });
    EXPECT_NE(again, 0u);
    EXPECT_EQ(NativeEntries::call(again, 0, 0, 0), 7u);
    taken.back() = again;
    for (IMP entry : taken)
        NativeEntries::remove(entry);
}
