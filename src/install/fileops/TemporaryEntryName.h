#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace install::fileops {

// Names for entries made beside the name they are meant for and renamed over it once whole, so that
// what stood at that name, whatever it was, is replaced and never written through. Names start with
// a random prefix, so that they seldom clash even in a folder others write to, and an entry is only
// ever made where nothing stands yet (O_CREAT | O_EXCL for a file; symlinkat never replaces either).
// One object serves one thread.
class TemporaryEntryName {
public:
    TemporaryEntryName();

    // Calls `make` with new names until one was free, and answers that name. `make` answers false with
    // errno set: EEXIST for a name that is taken. Throws std::system_error for any other failure, and
    // when name after name is taken.
    std::string makeUnder(const std::function<bool(const std::string& name)>& make);

private:
    std::string prefix_;
    std::uint64_t made_ = 0;
};

} // namespace install::fileops
