#pragma once

#include <string>

namespace install::utils {

// The installer's native services (file and volume queries, privileged execution). On Linux they are
// compiled into the executable rather than shipped as a library beside it, so there is nothing to
// find or map: initialising them checks only that the library asked for is the one built in, which
// keeps a caller that asks for another name from believing it got it.
class NativeServices {
public:
    // The platform's file suffix for native libraries of this kind.
    static constexpr const char* LIBRARY_SUFFIX = ".so";

    // Throws std::runtime_error naming the library when it is not the one built into this
    // executable.
    static void initialise(const std::string& libraryName);
};

} // namespace install::utils
