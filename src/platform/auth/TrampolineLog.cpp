#include "platform/auth/TrampolineLog.h"

#include "platform/fs/PrintableName.h"

#include <unistd.h>

#include <cerrno>

namespace platform::auth {

void TrampolineLog::write(const std::string& message) {
    std::string line = PREFIX + platform::fs::PrintableName::of(message) + "\n";
    for (std::size_t done = 0; done < line.size();) {
        ssize_t wrote = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

std::string TrampolineLog::quoted(const std::vector<std::string>& elements) {
    std::string result;
    for (const std::string& element : elements) {
        if (!result.empty())
            result += ' ';
        result += '"';
        for (char each : element) {
            if (each == '"' || each == '\\')
                result += '\\';
            result += each;
        }
        result += '"';
    }
    return result;
}

} // namespace platform::auth
