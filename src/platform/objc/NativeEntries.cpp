#include "platform/objc/NativeEntries.h"

#include <array>
#include <mutex>
#include <stdexcept>

namespace platform::objc {

namespace {

// Addresses lie in a region of their own, apart from the values of classes and objects, and below
// 2^31 so that a 32-bit caller holds them as positive values.
constexpr IMP FIRST_ENTRY = 0x40000000;
constexpr IMP ENTRY_STRIDE = 0x10;

struct Table {
    std::mutex lock;
    std::array<NativeEntries::Function, NativeEntries::CAPACITY> functions;
};

// Never destroyed: entries are reached from static destructors of other parts as well.
Table& table() {
    static Table* instance = new Table;
    return *instance;
}

bool slotOf(IMP entry, std::size_t& slot) {
    if (entry < FIRST_ENTRY || (entry - FIRST_ENTRY) % ENTRY_STRIDE != 0)
        return false;
    slot = (entry - FIRST_ENTRY) / ENTRY_STRIDE;
    return slot < NativeEntries::CAPACITY;
}

} // namespace

IMP NativeEntries::add(Function function) {
    if (!function)
        return 0;
    Table& entries = table();
    std::lock_guard guard(entries.lock);
    for (std::size_t slot = 0; slot < CAPACITY; ++slot) {
        if (!entries.functions[slot]) {
            entries.functions[slot] = std::move(function);
            return FIRST_ENTRY + slot * ENTRY_STRIDE;
        }
    }
    return 0;
}

void NativeEntries::remove(IMP entry) {
    std::size_t slot;
    if (!slotOf(entry, slot))
        return;
    Table& entries = table();
    std::lock_guard guard(entries.lock);
    entries.functions[slot] = nullptr;
}

std::uintptr_t NativeEntries::call(IMP entry, std::uintptr_t receiver, std::uintptr_t selector,
                                   std::uintptr_t argument) {
    std::size_t slot;
    Function function;
    if (slotOf(entry, slot)) {
        Table& entries = table();
        std::lock_guard guard(entries.lock);
        function = entries.functions[slot];
    }
    if (!function)
        throw std::invalid_argument("no code at the implementation's address");
    // Called outside the lock: the function may well send messages of its own.
    return function(receiver, selector, argument);
}

std::size_t NativeEntries::available() {
    Table& entries = table();
    std::lock_guard guard(entries.lock);
    std::size_t free = 0;
    for (const Function& function : entries.functions)
        free += function ? 0 : 1;
    return free;
}

} // namespace platform::objc
