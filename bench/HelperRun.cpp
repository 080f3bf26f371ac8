// helperrun: one whole installation of a payload by the installer's helper mode, started and read
// as the installation page does (launchHelper, then the record reader), for bench/helper.sh.
//
//   helperrun INSTALLER PAYLOAD FOLDER
//
// The task list is the one a plan gives a single payload: make FOLDER, unpack the payload into it
// with this user as owner and mode "777", then owner and mode of FOLDER itself. Prints one line:
//
//   seconds=S records=N decode_progress=K max_gap_ms=G decoding_ms=D after_decode_ms=A
//   extract_ms=X permissions_ms=O end=yes|no
//
// S is the time from the launch to the end record; K the progress records that came while the
// payload was decoded and G the longest time in that stretch without one, the first one counted from
// the "Extracting files" line that opens it.
// The unpacking task's stretches, in milliseconds, each "none" when a line that bounds it never came:
// D from "Extracting files" to the end of decoding, A from the end of decoding to the end of the task,
// split into X (extraction, up to "Changing file permissions") and O (owner and mode, and removing
// the temporary zip). The end of decoding is the extraction's "Writing files" line: the extraction has
// no status listener, so it reaches the helper's error output, not its records. The end of the task
// is the units-done record that comes just before the "Verifying..." status after the task; the end
// record would also count the verification and the last task, which are not the unpacking.
// The helper's own lines go to this program's error output.

#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/HelperListener.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/RecordReader.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/ErrorTrace.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/InputStream.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace install::engine;
using Clock = std::chrono::steady_clock;

// Times the progress records of the decoding stretch; everything else is only counted. The stretch
// opens with the "Extracting files" line. Only the payload's probe reports while it decodes, and the
// extraction that follows the decoding reports nothing until "Changing file permissions", so the
// stretch closes with the last progress record before that line (the probe's next sample would have
// come within its interval had the decoding gone on).
// The helper sends the units-done record and then "Verifying..." after every task; the first such pair
// after "Extracting files" closes the unpacking task. Its moment is the units-done record's, since a
// progress record cannot be told from a units-done one until the status behind it has come.
class DecodeTimer : public HelperListener {
public:
    void onTitle(const std::string&) override { seen(Record::Other); }
    void onDebug(const std::string&) override { seen(Record::Other); }
    void onStatus(const std::string& text) override {
        auto now = Clock::now();
        if (text == "Extracting files" && stage_ == Stage::Before) {
            stage_ = Stage::Decoding;
            last_ = now;
            unpackStart = now;
        } else if (text == "Changing file permissions" && stage_ == Stage::Decoding) {
            stage_ = Stage::After;
            permissionsStart = now;
        } else if (text == "Verifying..." && stage_ != Stage::Before && previous_ == Record::Progress &&
                   !unpackEnd) {
            unpackEnd = lastProgress_;
        }
        seen(Record::Other);
    }
    void onTotal(std::int32_t) override { seen(Record::Other); }
    void onProgress(std::int32_t) override {
        auto now = Clock::now();
        lastProgress_ = now;
        seen(Record::Progress);
        if (stage_ != Stage::Decoding)
            return;
        maxGap = std::max(maxGap, now - last_);
        last_ = now;
        ++decodeProgress;
    }
    void onFailed() override { seen(Record::Other); }
    void onFinished() override { seen(Record::Other); }

    int records = 0;
    int decodeProgress = 0;
    Clock::duration maxGap{};
    std::optional<Clock::time_point> unpackStart, permissionsStart, unpackEnd;

private:
    enum class Stage { Before, Decoding, After };
    enum class Record { Progress, Other };

    void seen(Record record) {
        ++records;
        previous_ = record;
    }

    Stage stage_ = Stage::Before;
    Record previous_ = Record::Other;
    Clock::time_point last_, lastProgress_;
};

// Reads the helper's error output on a thread of its own, passes every line on to this program's
// error output, and notes when the first line holding "Writing files" came. It must be read from the
// launch on: a helper whose error pipe is full stops.
class ErrorLineTimer {
public:
    explicit ErrorLineTimer(install::utils::InputStream& stream) : stream_(stream) {}
    ~ErrorLineTimer() { join(); }
    ErrorLineTimer(const ErrorLineTimer&) = delete;
    ErrorLineTimer& operator=(const ErrorLineTimer&) = delete;

    void start() {
        thread_ = std::thread([this] { run(); });
    }
    // The moment is safe to read once this has returned.
    void join() {
        if (thread_.joinable())
            thread_.join();
    }

    std::optional<Clock::time_point> writingFiles;

private:
    void run() {
        std::string line;
        std::uint8_t buffer[4096];
        try {
            while (size_t count = stream_.read(buffer, sizeof buffer)) {
                for (size_t i = 0; i < count; ++i) {
                    if (buffer[i] != '\n') {
                        line += static_cast<char>(buffer[i]);
                        continue;
                    }
                    if (!writingFiles && line.find("Writing files") != std::string::npos)
                        writingFiles = Clock::now();
                    install::utils::writeErrorLine(line);
                    line.clear();
                }
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "helperrun: reading the helper's error output: %s\n", error.what());
        }
        if (!line.empty())
            install::utils::writeErrorLine(line);
    }

    install::utils::InputStream& stream_;
    std::thread thread_;
};

// Milliseconds from one moment to another, or "none" when either is unknown.
std::string millisecondsBetween(const std::optional<Clock::time_point>& from,
                                const std::optional<Clock::time_point>& to) {
    if (!from || !to)
        return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::chrono::duration<double, std::milli>(*to - *from).count());
    return text;
}

std::string userName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : std::to_string(::geteuid());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: helperrun INSTALLER PAYLOAD FOLDER\n");
        return 2;
    }
    try {
        install::utils::setExecutablePath(argv[1]);
        const std::string folder = argv[3], owner = userName();
        auto unpack = std::make_shared<UnpackPayloadTask>(argv[2], folder, owner, "777");
        TaskList tasks{std::make_shared<CreateDirectoryTask>(folder, false), unpack,
                       std::make_shared<SetOwnerAndModeTask>(folder, owner, "777")};
        DecodeTimer timer;

        auto start = Clock::now();
        auto helper = launchHelper(tasks);
        if (!helper)
            return 1;
        ErrorLineTimer errors(helper->getErrorStream());
        errors.start();
        bool ended = false;
        try {
            RecordReader reader(helper->getInputStream());
            ended = reader.readAll(timer);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "helperrun: %s\n", error.what());
        }
        std::chrono::duration<double> seconds = Clock::now() - start;
        helper->waitFor();
        errors.join();

        const auto& decodeEnd = errors.writingFiles;
        std::printf("seconds=%.3f records=%d decode_progress=%d max_gap_ms=%.0f decoding_ms=%s "
                    "after_decode_ms=%s extract_ms=%s permissions_ms=%s end=%s\n",
                    seconds.count(), timer.records, timer.decodeProgress,
                    std::chrono::duration<double, std::milli>(timer.maxGap).count(),
                    millisecondsBetween(timer.unpackStart, decodeEnd).c_str(),
                    millisecondsBetween(decodeEnd, timer.unpackEnd).c_str(),
                    millisecondsBetween(decodeEnd, timer.permissionsStart).c_str(),
                    millisecondsBetween(timer.permissionsStart, timer.unpackEnd).c_str(),
                    ended ? "yes" : "no");
        return ended ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "helperrun: %s\n", error.what());
        return 1;
    }
}
