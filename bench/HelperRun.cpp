// helperrun: one whole installation of a payload by the installer's helper mode, started and read
// as the installation page does (launchHelper, then the record reader), for bench/helper.sh.
//
//   helperrun INSTALLER PAYLOAD FOLDER
//
// The task list is the one a plan gives a single payload: make FOLDER, unpack the payload into it
// with this user as owner and mode "777", then owner and mode of FOLDER itself. Prints one line:
//
//   seconds=S records=N decode_progress=K max_gap_ms=G end=yes|no
//
// S is the time from the launch to the end record; K the progress records that came while the
// payload was decoded and G the longest time in that stretch without one, the first one counted from
// the "Extracting files" line that opens it.
// The helper's own lines go to this program's error output.

#include "install/engine/CreateDirectoryTask.h"
#include "install/engine/ErrorStreamForwarder.h"
#include "install/engine/HelperListener.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/RecordReader.h"
#include "install/engine/SetOwnerAndModeTask.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/utils/ExecutablePath.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace {

using namespace install::engine;
using Clock = std::chrono::steady_clock;

// Times the progress records of the decoding stretch; everything else is only counted. The stretch
// opens with the "Extracting files" line. Only the payload's probe reports while it decodes, and the
// extraction that follows the decoding reports nothing until "Changing file permissions", so the
// stretch closes with the last progress record before that line (the probe's next sample would have
// come within its interval had the decoding gone on).
class DecodeTimer : public HelperListener {
public:
    void onTitle(const std::string&) override { ++records; }
    void onDebug(const std::string&) override { ++records; }
    void onStatus(const std::string& text) override {
        ++records;
        if (text == "Extracting files" && stage_ == Stage::Before) {
            stage_ = Stage::Decoding;
            last_ = Clock::now();
        } else if (text == "Changing file permissions" && stage_ == Stage::Decoding) {
            stage_ = Stage::After;
        }
    }
    void onTotal(std::int32_t) override { ++records; }
    void onProgress(std::int32_t) override {
        ++records;
        if (stage_ != Stage::Decoding)
            return;
        auto now = Clock::now();
        maxGap = std::max(maxGap, now - last_);
        last_ = now;
        ++decodeProgress;
    }
    void onFailed() override { ++records; }
    void onFinished() override { ++records; }

    int records = 0;
    int decodeProgress = 0;
    Clock::duration maxGap{};

private:
    enum class Stage { Before, Decoding, After };
    Stage stage_ = Stage::Before;
    Clock::time_point last_;
};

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
        ErrorStreamForwarder forwarder(helper->getErrorStream());
        forwarder.start();
        bool ended = false;
        try {
            RecordReader reader(helper->getInputStream());
            ended = reader.readAll(timer);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "helperrun: %s\n", error.what());
        }
        std::chrono::duration<double> seconds = Clock::now() - start;
        helper->waitFor();
        forwarder.join();

        std::printf("seconds=%.3f records=%d decode_progress=%d max_gap_ms=%.0f end=%s\n", seconds.count(),
                    timer.records, timer.decodeProgress,
                    std::chrono::duration<double, std::milli>(timer.maxGap).count(), ended ? "yes" : "no");
        return ended ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "helperrun: %s\n", error.what());
        return 1;
    }
}
