#pragma once

// The real helper executable, started through launchHelper and read with the record reader, as the
// installation page's worker does.

#include "RecordLog.h"
#include "install/engine/ErrorStreamForwarder.h"
#include "install/engine/HelperListener.h"
#include "install/engine/InstallTask.h"
#include "install/engine/LaunchHelper.h"
#include "install/engine/RecordReader.h"
#include "install/utils/AuthProcess.h"
#include "install/utils/Process.h"
#include "support/CaptureStderr.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// What a helper run gave the interface.
struct HelperRun {
    std::vector<std::string> records;
    bool ended = false;            // the end record came
    std::string readError;         // what ended the reading otherwise
    std::optional<int> exitStatus; // none for a helper with administrator rights (it cannot be waited for)
    std::string errorOutput; // this process's error output meanwhile, the helper's forwarded lines included
    bool privileged = false;
    bool timedOut = false; // the helper was still running at the run's limit and was killed
};

using RecordHook = std::function<void(install::utils::Process&, const std::string&)>;

// Hands every record to a log, then to the test's hook, which may act on the running helper.
class HookedLog : public install::engine::HelperListener {
public:
    HookedLog(install::utils::Process& process, RecordHook hook)
        : process_(process), hook_(std::move(hook)) {}
    void onTitle(const std::string& text) override {
        after([&] { log.onTitle(text); });
    }
    void onDebug(const std::string& text) override {
        after([&] { log.onDebug(text); });
    }
    void onStatus(const std::string& text) override {
        after([&] { log.onStatus(text); });
    }
    void onTotal(std::int32_t units) override {
        after([&] { log.onTotal(units); });
    }
    void onProgress(std::int32_t units) override {
        after([&] { log.onProgress(units); });
    }
    void onFailed() override {
        after([&] { log.onFailed(); });
    }
    void onFinished() override {
        after([&] { log.onFinished(); });
    }

    RecordLog log;

private:
    template <typename Record> void after(Record&& record) {
        record();
        if (hook_)
            hook_(process_, log.records.back());
    }
    install::utils::Process& process_;
    RecordHook hook_;
};

// Kills the helper should it still run at the limit, so that a helper that blocks for good fails its
// test instead of hanging the suite.
class HelperDeadline {
public:
    HelperDeadline(install::utils::Process& process, std::chrono::seconds limit)
        : watcher_([this, &process, limit] {
              std::unique_lock lock(lock_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  expired_ = true;
                  process.destroy();
              }
          }) {}
    ~HelperDeadline() { finish(); }
    HelperDeadline(const HelperDeadline&) = delete;
    HelperDeadline& operator=(const HelperDeadline&) = delete;

    // Ends the watch; answers whether the limit was reached first.
    bool finish() {
        {
            std::lock_guard guard(lock_);
            done_ = true;
        }
        ended_.notify_one();
        if (watcher_.joinable())
            watcher_.join();
        return expired_;
    }

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    bool expired_ = false;
    std::thread watcher_; // last, so that it starts once the rest is made
};

// Reads a started helper's records to their end, forwarding a plain helper's error output meanwhile.
// A helper still running after `limit` is killed (`timedOut`).
inline HelperRun readHelper(std::unique_ptr<install::utils::Process> process, RecordHook hook = nullptr,
                            std::chrono::seconds limit = std::chrono::seconds(300)) {
    HelperRun run;
    CaptureStderr errorOutput;
    if (!process) {
        run.readError = "no process";
        run.errorOutput = errorOutput.text();
        return run;
    }
    run.privileged = dynamic_cast<install::utils::AuthProcess*>(process.get()) != nullptr;
    std::optional<install::engine::ErrorStreamForwarder> forwarder;
    if (!run.privileged) {
        forwarder.emplace(process->getErrorStream());
        forwarder->start();
    }
    HelperDeadline deadline(*process, limit);
    HookedLog log(*process, std::move(hook));
    try {
        install::engine::RecordReader reader(process->getInputStream());
        run.ended = reader.readAll(log);
    } catch (const std::exception& error) {
        run.readError = error.what();
    }
    run.records = log.log.records;
    if (!run.privileged) {
        run.exitStatus = process->waitFor();
        forwarder->join();
    }
    run.timedOut = deadline.finish();
    run.errorOutput = errorOutput.text();
    return run;
}

// Launches the helper for `tasks`, as the installation page's worker does, and reads it.
inline HelperRun runHelper(const install::engine::TaskList& tasks, RecordHook hook = nullptr,
                           std::chrono::seconds limit = std::chrono::seconds(300)) {
    std::string launchOutput;
    std::unique_ptr<install::utils::Process> process;
    {
        CaptureStderr launching;
        process = install::engine::launchHelper(tasks);
        launchOutput = launching.text();
    }
    HelperRun run = readHelper(std::move(process), std::move(hook), limit);
    run.errorOutput = launchOutput + run.errorOutput;
    return run;
}

} // namespace testsupport
