#pragma once

#include <string>
#include <vector>

namespace platform::auth {

// How the trampoline says why it refused: one line on its error output, which pkexec leaves as the
// installer's, so that the reason shows where the failure does.
struct TrampolineLog {
    static constexpr const char* PREFIX = "authtrampoline: ";

    // PREFIX, then `message` with its control characters escaped so that it stays one line, then a
    // newline, in one write.
    static void write(const std::string& message);
    // The elements as "a" "b c", for naming a request.
    static std::string quoted(const std::vector<std::string>& elements);
};

} // namespace platform::auth
