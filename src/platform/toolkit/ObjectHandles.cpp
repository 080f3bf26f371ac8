/*
 * Keeps a fixed table of object pointers and hands out integers that name a slot and the
 * generation it had at creation. Create, resolve, remove and available each hold the table's lock
 * for their whole run, and resolve and remove share one validity check. The table stores bare
 * pointers and does not own the objects.
 */
#include "platform/toolkit/ObjectHandles.h"

#include <array>
#include <mutex>

namespace platform::toolkit {

namespace {

// Handles carry a generation beside their slot, so that a deleted handle stays invalid after its slot
// has been given out again. Both fit 31 bits: a 32-bit platform holds them as positive values.
constexpr unsigned SLOT_BITS = 10;
constexpr std::uintptr_t SLOT_MASK = (std::uintptr_t{1} << SLOT_BITS) - 1;
constexpr std::uintptr_t GENERATION_LIMIT = std::uintptr_t{1} << (31 - SLOT_BITS);
static_assert(ObjectHandles::CAPACITY == SLOT_MASK + 1);

struct Slot {
    void* object = nullptr;
    // Starts at 1 so that slot 0 does not produce handle 0, which stands for no handle.
    std::uintptr_t generation = 1;
};

struct Table {
    std::mutex lock;
    std::array<Slot, ObjectHandles::CAPACITY> slots;
};

Table& table() {
    // Allocated once and not deleted, so handles still work while static objects are being
    // destroyed.
    static Table* instance = new Table;
    return *instance;
}

Slot* slotOf(Table& handles, std::uintptr_t handle) {
    Slot& slot = handles.slots[handle & SLOT_MASK];
    return handle != 0 && slot.object && slot.generation == handle >> SLOT_BITS ? &slot : nullptr;
}

} // namespace

std::uintptr_t ObjectHandles::create(void* object) {
    if (!object)
        return 0;
    Table& handles = table();
    std::lock_guard guard(handles.lock);
    for (std::uintptr_t index = 0; index < CAPACITY; ++index) {
        Slot& slot = handles.slots[index];
        if (!slot.object) {
            slot.object = object;
            // Slot 5 in generation 1 gives 1 << 10 | 5 = 1029; after a removal the same slot gives
            // 2053.
            return slot.generation << SLOT_BITS | index;
        }
    }
    return 0;
}

void* ObjectHandles::resolve(std::uintptr_t handle) {
    Table& handles = table();
    std::lock_guard guard(handles.lock);
    Slot* slot = slotOf(handles, handle);
    return slot ? slot->object : nullptr;
}

void ObjectHandles::remove(std::uintptr_t handle) {
    Table& handles = table();
    std::lock_guard guard(handles.lock);
    if (Slot* slot = slotOf(handles, handle)) {
        slot->object = nullptr;
        // Going back to 1 past the limit keeps handles within 31 bits and nonzero.
        slot->generation = slot->generation + 1 < GENERATION_LIMIT ? slot->generation + 1 : 1;
    }
}

std::size_t ObjectHandles::available() {
    Table& handles = table();
    std::lock_guard guard(handles.lock);
    std::size_t free = 0;
    for (const Slot& slot : handles.slots)
        free += slot.object ? 0 : 1;
    return free;
}

} // namespace platform::toolkit
