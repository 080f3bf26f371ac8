#include "platform/toolkit/Callback.h"

#include "platform/objc/NativeEntries.h"

namespace platform::toolkit {

namespace {

using platform::objc::NativeEntries;

// A 32-bit procedure sees the low halves of the words, as a 32-bit register holds them, and its answer
// fills the low half of the word that goes back.
NativeEntries::Function bind32(Callback::Proc32 proc) {
    return [proc](std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) {
        std::int32_t result = proc(static_cast<std::int32_t>(static_cast<std::uint32_t>(a)),
                                   static_cast<std::int32_t>(static_cast<std::uint32_t>(b)),
                                   static_cast<std::int32_t>(static_cast<std::uint32_t>(c)));
        return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(result));
    };
}

NativeEntries::Function bind64(Callback::Proc64 proc) {
    return [proc](std::uintptr_t a, std::uintptr_t b, std::uintptr_t c) {
        return static_cast<std::uintptr_t>(
            proc(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b), static_cast<std::int64_t>(c)));
    };
}

} // namespace

Callback::Callback(Proc64 proc64, Proc32 proc32, int pointerSize)
    : address_(NativeEntries::add(pointerSize == 4 ? bind32(proc32) : bind64(proc64))) {}

Callback::~Callback() {
    NativeEntries::remove(address_);
}

} // namespace platform::toolkit
