#pragma once

#include <cstdint>

namespace platform::toolkit {

// A code address that the platform can call with three pointer-width arguments and that leads to a
// procedure of the program. The procedure exists in two forms, one per pointer width; the callback
// binds the one of the width it is made for, as the platform passes and expects words of that width.
class Callback {
public:
    using Proc64 = std::int64_t (*)(std::int64_t, std::int64_t, std::int64_t);
    using Proc32 = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);

    // `pointerSize` 4 binds `proc32`, anything else `proc64`.
    Callback(Proc64 proc64, Proc32 proc32, int pointerSize);
    ~Callback();
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;

    // The entry's address; 0 when the platform had no entry left to give.
    std::uintptr_t getAddress() const { return address_; }

private:
    std::uintptr_t address_;
};

} // namespace platform::toolkit
