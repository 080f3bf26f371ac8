#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::toolkit {

// Pointer-width handles that lead platform code back to objects of the program: the platform keeps
// the handle, the program turns it back into the object. The table is of fixed size; a handle is
// never 0 while it is valid.
class ObjectHandles {
public:
    static constexpr std::size_t CAPACITY = 1024;

    // A new handle for `object`, or 0 when the table is full.
    static std::uintptr_t create(void* object);
    // The object of a valid handle; null for 0 and for a deleted handle.
    static void* resolve(std::uintptr_t handle);
    // Deletes the handle; a handle that is not valid is left alone.
    static void remove(std::uintptr_t handle);
    static std::size_t available();
};

} // namespace platform::toolkit
