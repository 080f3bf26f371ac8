#include "support/NamePlanter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += static_cast<std::size_t>(n);
    }
}

// The report: "R" once watching, then a line per planted name, or "!" and why it stopped.
[[noreturn]] void plant(const Account& attacker, const std::string& folder, const std::string& namesBegin,
                        int count, const std::optional<std::string>& victim, const std::string& content,
                        int report) {
    auto stop = [&](const std::string& why) {
        writeAll(report, "!" + why + ": " + std::strerror(errno) + "\n");
        ::_exit(1);
    };
    if (!becomeAccount(attacker))
        stop("cannot become the attacker");
    int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0)
        stop("cannot watch " + folder);
    writeAll(report, "R");
    alignas(struct inotify_event) char events[sizeof(struct inotify_event) + NAME_MAX + 1];
    for (;;) {
        ssize_t got = ::read(watch, events, sizeof events);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            stop("cannot read the watch");
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(at);
            at += sizeof(struct inotify_event) + event->len;
            const std::string name = event->len > 0 ? event->name : "";
            const auto dash = name.rfind('-');
            if (!name.starts_with(namesBegin) || dash == std::string::npos)
                continue;
            const std::string counter = name.substr(dash + 1);
            char* end = nullptr;
            const unsigned long made = std::strtoul(counter.c_str(), &end, 10);
            if (counter.empty() || *end != '\0')
                continue;
            const std::string prefix = name.substr(0, dash + 1);
            const unsigned long first = made + 1;
            std::string names;
            for (unsigned long n = first; n < first + static_cast<unsigned long>(count); ++n) {
                const std::string path = folder + "/" + prefix + std::to_string(n);
                if (victim) {
                    if (::link(victim->c_str(), path.c_str()) != 0)
                        stop("cannot link " + *victim + " as " + path);
                } else {
                    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                    if (fd < 0)
                        stop("cannot make " + path);
                    writeAll(fd, content);
                    ::fchmod(fd, 0666);
                    ::close(fd);
                }
                names += path + "\n";
            }
            writeAll(report, names);
            ::_exit(0);
        }
    }
}

} // namespace

NamePlanter::NamePlanter(const Account& attacker, std::string folder, std::string namesBegin, int count,
                         std::optional<std::string> victim, std::string content) {
    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(reportPipe[0]);
        plant(attacker, folder, namesBegin, count, victim, content, reportPipe[1]);
    }
    ::close(reportPipe[1]);
    reportRead_ = reportPipe[0];
    char ready = 0;
    ssize_t got;
    while ((got = ::read(reportRead_, &ready, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1 || ready != 'R') {
        std::string why(1, ready);
        char buffer[512];
        while ((got = ::read(reportRead_, buffer, sizeof buffer)) > 0)
            why.append(buffer, static_cast<std::size_t>(got));
        end();
        throw std::runtime_error("the attacker never watched " + folder + ": " + why);
    }
}

NamePlanter::~NamePlanter() {
    end();
}

void NamePlanter::end() {
    if (reportRead_ >= 0)
        ::close(reportRead_);
    reportRead_ = -1;
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

std::vector<std::string> NamePlanter::planted(std::chrono::seconds limit) {
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        struct pollfd wait = {reportRead_, POLLIN, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            end();
            throw std::runtime_error("the attacker saw no temporary name made");
        }
        char buffer[4096];
        ssize_t got = ::read(reportRead_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    ::close(reportRead_);
    reportRead_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.starts_with("!"))
        throw std::runtime_error("the attacker could not plant: " + report);
    std::vector<std::string> names;
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
        names.push_back(report.substr(at, end - at));
    return names;
}

} // namespace testsupport
