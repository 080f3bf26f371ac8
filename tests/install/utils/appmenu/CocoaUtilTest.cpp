#include "install/utils/appmenu/CocoaUtil.h"

#include "platform/objc/ObjcRuntime.h"

#include <gtest/gtest.h>

#include <string>

using install::utils::appmenu::CocoaUtil;
using install::utils::appmenu::PtrClass;
namespace objc = platform::objc;

namespace {

struct WidthCase {
    PtrClass width;
    std::int64_t value;
    std::int64_t passedBack; // after narrowing for the platform and widening again
    std::uintptr_t platformWord;
};

} // namespace

TEST(CocoaUtil, NarrowsToTheWidthInUseAndWidensBackTheSameWay) {
    const WidthCase cases[] = {
        {PtrClass::Int64, 0x1000, 0x1000, 0x1000},
        {PtrClass::Int64, -16, -16, static_cast<std::uintptr_t>(std::int64_t{-16})},
        {PtrClass::Int64, 0x123456789abcLL, 0x123456789abcLL, static_cast<std::uintptr_t>(0x123456789abcULL)},
        {PtrClass::Int32, 0x1000, 0x1000, 0x1000},
        // Only the low 32 bits reach a 32-bit platform.
        {PtrClass::Int32, 0x100000010LL, 0x10, 0x10},
        // A 32-bit address with the top bit set is held sign-extended and goes back unchanged.
        {PtrClass::Int32, -16, -16, 0xfffffff0u},
        {PtrClass::Int32, 0x7fffffff, 0x7fffffff, 0x7fffffffu},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.width == PtrClass::Int32 ? " at 32 bits" : " at 64 bits"));
        CocoaUtil::Word word = CocoaUtil::wrapPointer(c.value, c.width);
        EXPECT_EQ(std::holds_alternative<std::int32_t>(word), c.width == PtrClass::Int32);
        EXPECT_EQ(CocoaUtil::toPlatform(word), c.platformWord);
        EXPECT_EQ(CocoaUtil::convertToLong(CocoaUtil::fromPlatform(c.platformWord, c.width)), c.passedBack);
        EXPECT_EQ(CocoaUtil::convertToLong(word), c.passedBack);
    }
    EXPECT_EQ(CocoaUtil::convertToLong(CocoaUtil::Word{}), 0) << "anything else is 0";
    EXPECT_EQ(CocoaUtil::convertToLong(std::int32_t{-1}), -1) << "32-bit values are sign-extended";
}

TEST(CocoaUtil, MakeArgsNarrowsOnlyTheRunTimeValues) {
    auto args = CocoaUtil::makeArgs(PtrClass::Int32, std::int64_t{0x100000001LL}, "name", std::size_t{8});
    EXPECT_EQ(std::get<0>(args), 1u);
    EXPECT_STREQ(std::get<1>(args), "name");
    EXPECT_EQ(std::get<2>(args), 8u);
    auto wide = CocoaUtil::makeArgs(PtrClass::Int64, std::int64_t{0x100000001LL});
    EXPECT_EQ(std::get<0>(wide), static_cast<std::uintptr_t>(0x100000001ULL));
}

TEST(CocoaUtil, BothWidthsDriveTheRunTimeAndReadInstanceVariablesBack) {
    for (PtrClass width : {PtrClass::Int32, PtrClass::Int64}) {
        int size = CocoaUtil::pointerSizeOf(width);
        SCOPED_TRACE(size);
        static int made = 0;
        std::string name = "CocoaUtilTestClass" + std::to_string(made++);
        std::int64_t root =
            CocoaUtil::convertToLong(CocoaUtil::fromPlatform(objc::objc_getClass("NSObject"), width));
        std::int64_t cls =
            CocoaUtil::invokeMethod(width, objc::objc_allocateClassPair, root, name.c_str(), std::int64_t{0});
        ASSERT_NE(cls, 0);
        EXPECT_EQ(CocoaUtil::invokeMethod(width, objc::class_addIvar, cls, "slot",
                                          static_cast<std::size_t>(size),
                                          static_cast<std::uint8_t>(size == 4 ? 2 : 3), "*"),
                  1);
        CocoaUtil::invokeMethod(width, objc::objc_registerClassPair, cls);
        EXPECT_EQ(objc::class_getInstanceSize(static_cast<objc::Class>(cls)),
                  objc::class_getInstanceSize(objc::objc_getClass("NSObject")) +
                      static_cast<std::size_t>(size));

        std::int64_t alloc = CocoaUtil::invokeMethod(width, objc::sel_registerName, "alloc");
        std::int64_t object = CocoaUtil::invokeMethod(width, objc::objc_msgSend, cls, alloc, std::int64_t{0});
        ASSERT_NE(object, 0);
        // -16 stands for an address with its top bit set: 0xfffffff0 on a 32-bit platform.
        CocoaUtil::invokeMethod(width, objc::object_setInstanceVariable, object, "slot", std::int64_t{-16});
        std::int64_t value = 0;
        EXPECT_NE(CocoaUtil::OS_object_getInstanceVariable(object, "slot", value, width), 0);
        EXPECT_EQ(value, -16);

        std::uintptr_t raw = 0;
        objc::object_getInstanceVariable(static_cast<objc::id>(object), "slot", &raw);
        EXPECT_EQ(raw,
                  size == 4 ? std::uintptr_t{0xfffffff0u} : static_cast<std::uintptr_t>(std::int64_t{-16}));

        std::int64_t untouched = 99;
        EXPECT_EQ(CocoaUtil::OS_object_getInstanceVariable(object, "missing", untouched, width), 0);
        EXPECT_EQ(untouched, 99);
    }
}
