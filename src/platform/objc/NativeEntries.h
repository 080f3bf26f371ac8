#pragma once

#include "platform/objc/ObjcRuntime.h"

#include <cstddef>
#include <functional>

namespace platform::objc {

// The code addresses of the run time: each entry is a function of (receiver, selector, argument)
// reached through its address, which is what a method's implementation holds. The table is small and
// fixed, like the trampolines a toolkit keeps for its callbacks: when it is full, no entry is made.
class NativeEntries {
public:
    using Function = std::function<std::uintptr_t(std::uintptr_t, std::uintptr_t, std::uintptr_t)>;

    static constexpr std::size_t CAPACITY = 128;

    // The address of a new entry for `function`, or 0 when the table is full.
    static IMP add(Function function);
    // Frees the entry; its address leads nowhere from then on.
    static void remove(IMP entry);
    // Calls the entry; raises std::invalid_argument for an address that leads nowhere.
    static std::uintptr_t call(IMP entry, std::uintptr_t receiver, std::uintptr_t selector,
                               std::uintptr_t argument);
    static std::size_t available();
};

} // namespace platform::objc
