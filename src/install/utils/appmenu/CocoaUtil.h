#pragma once

#include "platform/toolkit/Display.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

namespace install::utils::appmenu {

// The pointer width of the platform's calls.
enum class PtrClass { Int32, Int64 };

// The program keeps every run-time value (class, selector, object, callback entry, handle) as a
// 64-bit integer; these operations hand them to the platform at the pointer width in use and widen
// what comes back, so that a value keeps comparing equal however it travelled.
class CocoaUtil {
public:
    // A value as the platform holds it: 32 or 64 bits, or nothing usable.
    using Word = std::variant<std::monostate, std::int32_t, std::int64_t>;

    static constexpr PtrClass PTR_CLASS =
        platform::toolkit::Display::PTR_SIZEOF == 8 ? PtrClass::Int64 : PtrClass::Int32;

    static constexpr int pointerSizeOf(PtrClass width) { return width == PtrClass::Int64 ? 8 : 4; }

    // Narrows to the width in use: the low 32 bits on a 32-bit platform.
    static Word wrapPointer(std::int64_t value, PtrClass width);
    // Widens a value from the platform: 32 bits sign-extended, 64 bits unchanged, anything else 0.
    static std::int64_t convertToLong(const Word& value);

    // The word a platform call receives for a value at its width, and the value of a word it answers.
    static std::uintptr_t toPlatform(const Word& value);
    static Word fromPlatform(std::uintptr_t word, PtrClass width);

    // The arguments of a platform call: every 64-bit integer is a run-time value and goes at the
    // width in use; anything else (names, sizes, program objects) goes unchanged.
    template <typename... Args> static auto makeArgs(PtrClass width, Args&&... args) {
        return std::make_tuple(makeArg(width, std::forward<Args>(args))...);
    }

    // Calls `call` with `makeArgs` of the arguments; a word it answers comes back widened, a flag as
    // 0 or 1, nothing as 0. A pointer to a program object comes back as it is.
    template <typename Call, typename... Args>
    static auto invokeMethod(PtrClass width, Call&& call, Args&&... args) {
        auto arguments = makeArgs(width, std::forward<Args>(args)...);
        using Result = decltype(std::apply(call, arguments));
        if constexpr (std::is_void_v<Result>) {
            std::apply(call, arguments);
            return std::int64_t{0};
        } else if constexpr (std::is_pointer_v<Result>) {
            return std::apply(call, arguments);
        } else if constexpr (std::is_same_v<Result, bool>) {
            return std::int64_t{std::apply(call, arguments) ? 1 : 0};
        } else {
            return convertToLong(
                fromPlatform(static_cast<std::uintptr_t>(std::apply(call, arguments)), width));
        }
    }

    // Reads a pointer-width instance variable of an object into a 64-bit value; answers the variable
    // (0 when the object has none of that name, and `outValue` is then left alone).
    static std::int64_t OS_object_getInstanceVariable(std::int64_t object, const char* name,
                                                      std::int64_t& outValue, PtrClass width);

private:
    template <typename Arg> static decltype(auto) makeArg(PtrClass width, Arg&& arg) {
        if constexpr (std::is_same_v<std::decay_t<Arg>, std::int64_t>)
            return toPlatform(wrapPointer(arg, width));
        else
            return std::forward<Arg>(arg);
    }
};

} // namespace install::utils::appmenu
