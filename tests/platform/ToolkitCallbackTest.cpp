/*
 * Checks callbacks by calling through their entries, and object handles by resolving them. A
 * callback gets two procedures and a pointer width, and which of the two seen vectors is filled
 * tells which procedure ran. Entries and handles come from tables shared by the whole process, so
 * a test that fills one has to give everything back.
 */
#include "platform/objc/NativeEntries.h"
#include "platform/toolkit/Callback.h"
#include "platform/toolkit/ObjectHandles.h"

#include <gtest/gtest.h>

#include <vector>

using platform::objc::NativeEntries;
using platform::toolkit::Callback;
using platform::toolkit::ObjectHandles;

namespace {

std::vector<std::int64_t> seen64;
std::vector<std::int32_t> seen32;

std::int64_t proc64(std::int64_t a, std::int64_t b, std::int64_t c) {
    seen64 = {a, b, c};
    return -2;
}

std::int32_t proc32(std::int32_t a, std::int32_t b, std::int32_t c) {
    seen32 = {a, b, c};
    return -2;
}

} // namespace

TEST(Callback, BindsTheFormOfItsPointerWidth) {
    seen64.clear();
    seen32.clear();
    // As 64 bits this is 8589934576; its low half alone, 0xfffffff0, reads as -16 in a signed
    // 32-bit integer, so the two forms see different numbers.
    const std::uintptr_t high = static_cast<std::uintptr_t>(0x00000001fffffff0ULL);
    {
        Callback wide(proc64, proc32, 8);
        ASSERT_NE(wide.getAddress(), 0u);
        std::uintptr_t answer = NativeEntries::call(wide.getAddress(), 1, high, 3);
        EXPECT_EQ(seen64, (std::vector<std::int64_t>{1, static_cast<std::int64_t>(high), 3}));
        EXPECT_TRUE(seen32.empty());
        EXPECT_EQ(answer, static_cast<std::uintptr_t>(std::int64_t{-2}));
    }
    {
        Callback narrow(proc64, proc32, 4);
        std::uintptr_t answer = NativeEntries::call(narrow.getAddress(), 1, high, 3);
        // The 32-bit form sees the low halves; its answer fills the low half of the word.
        EXPECT_EQ(seen32, (std::vector<std::int32_t>{1, -16, 3}));
        // -2 in 32 bits is 0xfffffffe, and the upper half stays zero instead of being
        // sign-extended.
        EXPECT_EQ(answer, 0xfffffffeu);
    }
}

TEST(Callback, FreesItsEntryAndAnswersZeroWhenNoneIsLeft) {
    std::size_t before = NativeEntries::available();
    {
        Callback callback(proc64, proc32, 8);
        EXPECT_EQ(NativeEntries::available(), before - 1);
    }
    EXPECT_EQ(NativeEntries::available(), before);

    std::vector<std::unique_ptr<Callback>> all;
    // Takes every remaining entry; the vector gives them back when the test ends.
    while (NativeEntries::available() > 0)
        all.push_back(std::make_unique<Callback>(proc64, proc32, 8));
    Callback none(proc64, proc32, 8);
    EXPECT_EQ(none.getAddress(), 0u);
}

TEST(ObjectHandles, LeadBackToTheirObjectUntilDeleted) {
    int first = 0;
    int second = 0;
    std::uintptr_t handle = ObjectHandles::create(&first);
    ASSERT_NE(handle, 0u);
    // Below 2^31 a handle keeps its value in a signed 32-bit integer.
    EXPECT_LT(handle, std::uintptr_t{1} << 31);
    EXPECT_EQ(ObjectHandles::resolve(handle), &first);
    ObjectHandles::remove(handle);
    EXPECT_EQ(ObjectHandles::resolve(handle), nullptr);

    // The slot is reused, the old handle stays dead.
    std::uintptr_t reused = ObjectHandles::create(&second);
    EXPECT_NE(reused, handle);
    EXPECT_EQ(ObjectHandles::resolve(handle), nullptr);
    EXPECT_EQ(ObjectHandles::resolve(reused), &second);
    ObjectHandles::remove(handle);
    EXPECT_EQ(ObjectHandles::resolve(reused), &second) << "deleting a dead handle touches nothing";
    ObjectHandles::remove(reused);
    EXPECT_EQ(ObjectHandles::resolve(0), nullptr);
    EXPECT_EQ(ObjectHandles::create(nullptr), 0u);
}

TEST(ObjectHandles, AFullTableGivesNoHandle) {
    int object = 0;
    std::vector<std::uintptr_t> taken;
    while (ObjectHandles::available() > 0)
        taken.push_back(ObjectHandles::create(&object));
    EXPECT_EQ(ObjectHandles::create(&object), 0u);
    for (std::uintptr_t handle : taken)
        ObjectHandles::remove(handle);
    // Holds only if no earlier test in this process kept a handle.
    EXPECT_EQ(ObjectHandles::available(), ObjectHandles::CAPACITY);
}
