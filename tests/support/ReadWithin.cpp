#include "support/ReadWithin.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

bool readableWithin(int descriptor, int milliseconds) {
    pollfd entry{descriptor, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&entry, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

std::optional<std::string> readToEndWithin(int descriptor, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string text;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readableWithin(descriptor, static_cast<int>(left.count())))
            return std::nullopt;
        char buffer[4096];
        ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace testsupport
