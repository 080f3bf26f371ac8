#include "install/fileops/TemporaryEntryName.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace install::fileops {

namespace {

// A name taken already means that someone plants them: past this many, giving up is better.
constexpr int attemptsAtANewName = 64;

std::string randomPrefix() {
    std::random_device random;
    char text[32];
    std::snprintf(text, sizeof text, ".vorn-%08x%08x-", random(), random());
    return text;
}

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

TemporaryEntryName::TemporaryEntryName() : prefix_(randomPrefix()) {}

std::string TemporaryEntryName::makeUnder(const std::function<bool(const std::string& name)>& make) {
    for (int attempt = 0; attempt < attemptsAtANewName; ++attempt) {
        std::string name = prefix_ + std::to_string(made_++);
        if (make(name))
            return name;
        if (errno != EEXIST)
            fail("cannot make it under a temporary name");
        // Whoever took it may have read the prefix from the folder: the next names are not the ones
        // they would guess.
        prefix_ = randomPrefix();
    }
    errno = EEXIST;
    fail("cannot find a free temporary name");
}

} // namespace install::fileops
